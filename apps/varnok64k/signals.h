// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP end the player as closing its window does. Should the window's
// thread not get there (a display that stopped answering holds it inside a call), the player
// ends anyway.
#pragma once

#include <signal.h>

#include <thread>

namespace player {

// The watcher thread's name.
inline constexpr char kWatcherName[] = "signals";

class SignalWatch {
 public:
  // A signal calls `ask` (from the watcher's thread: it may only set an atomic flag); if the
  // watch has not ended a second later, `give_up` (which must not return) ends the process.
  SignalWatch(void (*ask)(), void (*give_up)());
  // Puts the handlers that were there back and closes the pipe.
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  std::thread watcher_;
  struct sigaction old_[3] = {};
};

}  // namespace player
