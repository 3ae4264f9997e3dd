// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal the show plays in: raw mode with flow control off, the alternate screen, its size,
// and the way back to how it was on every exit, a fatal signal included.
#pragma once

namespace terminal {

struct Size {
  int cols = 80, rows = 24;
  int width_px = 0, height_px = 0;  // 0 when the terminal does not say
};

// The colour count terminfo gives for TERM; negative when it knows none.
int terminfo_colours(int fd);

// The terminal's size now.
Size terminal_size(int fd);

// The signals that end the show in order (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and a resize
// (SIGWINCH) each write one byte to the pipe: 'q', 'h' for SIGHUP, 'w'. A stop (SIGTSTP) puts
// the terminal back before the process stops, and takes it again at SIGCONT, writing 'w' to draw
// it all afresh. Also catches the fatal signals, which restore the terminal before the process
// dies of them.
void catch_signals(int wake_fd);

// Raw mode and the alternate screen on fd (both in and out); false when fd is no terminal.
bool enter_terminal(int fd);
// Back as it was; safe to call more than once, and from a signal handler.
void leave_terminal();

}  // namespace terminal
