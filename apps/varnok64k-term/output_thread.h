// SPDX-License-Identifier: GPL-3.0-or-later
// Writes to the terminal on a thread of its own, one piece at a time, so that a terminal slow to
// read never holds up the show or the keys: a new piece is handed over only once the last is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace terminal {

class OutputThread {
 public:
  // Writes to fd; each piece written, and a write error, sends one byte to wake_fd.
  OutputThread(int fd, int wake_fd);
  ~OutputThread();
  OutputThread(const OutputThread&) = delete;
  OutputThread& operator=(const OutputThread&) = delete;

  // Whether the last piece is all written, so another may go.
  bool idle();
  // Hands over a piece; only when idle().
  void send(std::string piece);
  // Waits until idle while the terminal goes on taking bytes; false once it has taken none for
  // `stall_ms` milliseconds.
  bool drain(int stall_ms);
  // The errno of the write that failed (EPIPE, EIO ...), 0 while none has.
  int error();
  // Bytes written so far.
  std::uint64_t written();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the thread, which may outlive this object
};

}  // namespace terminal
