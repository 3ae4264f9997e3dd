// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C and SIGTERM end a capture cleanly: they are noted, and the capture stops at its next
// frame or write, removing what it had not finished. A write past the file size limit fails
// as any other write does.
#pragma once

#include <signal.h>

namespace capture {

// Thrown where a noted signal is seen; the program then exits with 128 + signal.
struct Interrupted {
  int signal;
};

// Installs the handlers; SIGPIPE and SIGXFSZ are ignored, so that a reader gone or a file
// too large shows as a failed write. A second Ctrl+C kills at once.
void catch_stop_signals();

// The signal noted, or 0.
int stop_signal();

// Throws Interrupted when a signal has been noted.
void check_stop_signal();

// Keeps SIGINT and SIGTERM away from the threads started while it lives, so that they reach
// the main thread and interrupt what it waits on.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  ~StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace capture
