// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal the show plays in: raw mode with flow control off, the alternate screen, its size,
// and the way back to how it was on every exit, a stop and a fatal signal included.
#pragma once

namespace terminal {

struct Size {
  int cols = 80, rows = 24;
  int width_px = 0, height_px = 0;  // 0 when the terminal does not say
};

struct TermInfo {
  bool known = false;  // terminfo has an entry for TERM
  int colours = -1;    // its colour count; negative when it gives none
};

// What terminfo says of TERM.
TermInfo terminfo(int fd);

// The terminal's size now.
Size terminal_size(int fd);

// The signals that end the show in order (SIGINT, SIGTERM, SIGHUP, SIGQUIT), a resize (SIGWINCH),
// a stop (SIGTSTP) and a continue (SIGCONT) each write one byte to the pipe: 'q', 'h' for SIGHUP,
// 'w', 'z' and 'w'; the stop itself is the main loop's (stop_for_shell). Also catches the fatal
// signals, on a stack of their own so that a stack overflow is caught too, and restores the
// terminal before the process dies of them.
void catch_signals(int wake_fd);

// Raw mode and the alternate screen on fd (both in and out); false when fd is no terminal.
bool enter_terminal(int fd);
// The terminal answers queries (it replied to one): the way back waits for it to have read all.
void terminal_answers();
// Back as it was: the output drained, the way back written and drained and, where the terminal
// answers queries, its reply to one after it awaited (a few seconds at most), then cooked mode.
// `lost`: the terminal takes nothing any more, so nothing is waited for. Safe to call more than
// once, and from a signal handler.
void leave_terminal(bool lost = false);

// Whether a stop gives the terminal to a shell that can continue the player: a parent in another
// process group of the session. Elsewhere (ssh host cmd, xterm -e) the system discards the stop.
bool job_control();
// The terminal given back and the player stopped as SIGTSTP's default would; at SIGCONT the
// terminal taken again. Only with nothing being written. False when the stop was discarded (the
// terminal then stays the player's).
bool stop_for_shell();

}  // namespace terminal
