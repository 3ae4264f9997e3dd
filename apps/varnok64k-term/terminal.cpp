// SPDX-License-Identifier: GPL-3.0-or-later
// Raw mode, the alternate screen, the signals, and the terminal put back as it was.
#include "apps/varnok64k-term/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace terminal {

namespace {

// Alternate screen, cursor hidden, no line wrap (so the last cell never scrolls), cleared.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

int terminal_fd = -1;
termios saved{}, raw{};
std::atomic<bool> entered{false};
int wake = -1;

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w <= 0) return;  // a terminal that is gone takes nothing; the way out goes on
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void on_signal(int sig) {
  const char c = sig == SIGWINCH ? 'w' : sig == SIGHUP ? 'h' : 'q';
  [[maybe_unused]] const ssize_t n = write(wake, &c, 1);
}

// Raw mode and the alternate screen on the terminal entered; async-signal-safe.
bool take_terminal() {
  if (tcsetattr(terminal_fd, TCSAFLUSH, &raw) != 0) return false;
  entered = true;
  write_all(terminal_fd, kEnter, sizeof kEnter - 1);
  return true;
}

void on_stop(int);

// Caught once: the handler leaves SIGTSTP to its default action, so that raising it stops.
void catch_stop() {
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND | SA_NODEFER;
  sigaction(SIGTSTP, &action, nullptr);
}

// A stop from the terminal (Ctrl+Z, or kill -TSTP): the terminal as it was, then stopped as the
// default action would; at SIGCONT raw mode and the alternate screen again, and all drawn afresh.
void on_stop(int) {
  const int saved_errno = errno;
  const bool was_entered = entered;
  leave_terminal();
  raise(SIGTSTP);
  // Going on.
  catch_stop();
  if (was_entered && take_terminal()) {
    const char c = 'w';
    [[maybe_unused]] const ssize_t n = write(wake, &c, 1);
  }
  errno = saved_errno;
}

void on_fatal(int sig) {
  leave_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

Size terminal_size(int fd) {
  winsize ws{};
  Size size;
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    size = {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
  return size;
}

void catch_signals(int wake_fd) {
  wake = wake_fd;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaction(sig, &action, nullptr);
  catch_stop();
  action.sa_handler = on_fatal;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &action, nullptr);
}

bool enter_terminal(int fd) {
  if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return false;
  raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminal_fd = fd;
  return take_terminal();
}

void leave_terminal() {
  if (!entered.exchange(false)) return;
  write_all(terminal_fd, kLeave, sizeof kLeave - 1);
  tcsetattr(terminal_fd, TCSANOW, &saved);
}

}  // namespace terminal
