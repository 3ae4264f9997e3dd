// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT and SIGTERM end the player as closing its window does. Should the window's thread not
// get there (a display that stopped answering holds it inside a call), the player ends anyway.
#pragma once

#include <thread>

namespace player {

class SignalWatch {
 public:
  // Ask the window to close; if it has not finished a second later, `give_up` (which must
  // not return) ends the process.
  SignalWatch(void (*ask)(), void (*give_up)());
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  std::thread watcher_;
};

}  // namespace player
