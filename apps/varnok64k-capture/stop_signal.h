// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that would end the program end a capture cleanly: they are noted, and the capture
// stops at its next frame, write or wait, removing what it had not finished. A second signal
// while it cleans up is noted too and changes nothing. A write past the file size limit fails
// as any other write does.
#pragma once

#include <signal.h>

#include <string>

namespace capture {

// Thrown where a noted signal is seen; the program then exits with 128 + signal.
struct Interrupted {
  int signal;
};

// Installs the handlers for every ending signal the program does not already ignore (as nohup
// ignores SIGHUP); SIGXFSZ is ignored, so that a file too large shows as a failed write.
void catch_stop_signals();

// The first signal noted, or 0.
int stop_signal();

// Throws Interrupted when a signal has been noted.
void check_stop_signal();

// "SIGHUP" for SIGHUP.
std::string signal_name(int signal);

// In the calling thread, a write to a pipe whose reader has gone fails with EPIPE without
// raising SIGPIPE: an encoder's end is that encoder's failure, not a reason to stop the run.
void quiet_broken_pipes_in_this_thread();

}  // namespace capture
