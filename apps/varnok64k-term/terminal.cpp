// SPDX-License-Identifier: GPL-3.0-or-later
// Raw mode, the alternate screen, the signals, and the terminal put back as it was.
#include "apps/varnok64k-term/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace terminal {

namespace {

// Alternate screen, cursor hidden, no line wrap (so the last cell never scrolls), cleared.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// CAN first ends any sequence a fatal signal cut.
constexpr char kLeave[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// The device status query: its reply says the terminal has read all that came before it. A
// drain does not: a pseudo-terminal's drain ends once the bytes are in its buffer, which a
// signal key flushes unread once the terminal is cooked again.
constexpr char kStatusQuery[] = "\x1b[5n";
// How long a terminal that answers may take to read what it was sent (a slow link's buffers).
constexpr int kReadAllMs = 5000;
// How long a fatal signal's way back may take before the process dies anyway.
constexpr unsigned kFatalSeconds = 6;

int terminal_fd = -1;
termios saved{}, raw{};
std::atomic<bool> entered{false}, answers{false};
std::atomic<unsigned> continued{0};
int wake = -1;

// The fatal signals' own stack: a stack overflow leaves none to run on.
alignas(16) char fatal_stack[64 * 1024];

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a terminal that is gone takes nothing; the way out goes on
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void wake_with(char c) {
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t n = write(wake, &c, 1);
  errno = saved_errno;
}

void on_signal(int sig) {
  switch (sig) {
    case SIGWINCH:
    case SIGCONT:
      if (sig == SIGCONT) ++continued;
      wake_with('w');
      break;
    case SIGHUP:
      wake_with('h');
      break;
    case SIGTSTP:
      wake_with('z');
      break;
    default:
      wake_with('q');
      break;
  }
}

void on_fatal(int sig) {
  // The way back may wait on the terminal; the process dies in time even if it never reads.
  alarm(kFatalSeconds);
  leave_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Milliseconds on the monotonic clock; async-signal-safe.
long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Reads until the reply to the status query ("ESC [ 0 n", or any "ESC [ digits n") or the time
// is up; the bytes before it are keys typed as the player went, and go with it.
void await_status_reply(int ms) {
  const long long until = now_ms() + ms;
  char before[2] = {0, 0};
  bool in_reply = false;
  for (;;) {
    const long long left = until - now_ms();
    pollfd p{terminal_fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) return;
    char bytes[256];
    const ssize_t n = read(terminal_fd, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      const char b = bytes[i];
      if (before[0] == '\x1b' && before[1] == '[') in_reply = true;
      if (in_reply && b == 'n') return;
      if (in_reply && !(b >= '0' && b <= '9')) in_reply = false;
      before[0] = before[1];
      before[1] = b;
    }
  }
}

void catch_with(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

// Raw mode and the alternate screen on the terminal entered.
bool take_terminal() {
  if (tcsetattr(terminal_fd, TCSAFLUSH, &raw) != 0) return false;
  entered = true;
  write_all(terminal_fd, kEnter, sizeof kEnter - 1);
  return true;
}

}  // namespace

Size terminal_size(int fd) {
  winsize ws{};
  Size size;
  // On failure or a zero size the defaults stay: 80 by 24, pixels unknown.
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    size = {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
  return size;
}

void catch_signals(int wake_fd) {
  wake = wake_fd;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT}) catch_with(sig, on_signal, SA_RESTART);
  stack_t stack{};
  stack.ss_sp = fatal_stack;
  stack.ss_size = sizeof fatal_stack;
  sigaltstack(&stack, nullptr);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    catch_with(sig, on_fatal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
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

void terminal_answers() { answers = true; }

void leave_terminal(bool lost) {
  if (!entered.exchange(false)) return;
  // Raw mode holds until the terminal has read all, the way back included: a Ctrl+C or Ctrl+Z
  // typed meanwhile is a byte, not a signal that makes the system flush the output not yet read.
  if (!lost) tcdrain(terminal_fd);
  write_all(terminal_fd, kLeave, sizeof kLeave - 1);
  if (!lost) {
    tcdrain(terminal_fd);
    if (answers) {
      write_all(terminal_fd, kStatusQuery, sizeof kStatusQuery - 1);
      await_status_reply(kReadAllMs);
    }
  }
  tcsetattr(terminal_fd, lost ? TCSANOW : TCSADRAIN, &saved);
}

bool job_control() {
  const pid_t parent = getppid();
  return getsid(parent) == getsid(0) && getpgid(parent) != getpgrp() && tcgetpgrp(terminal_fd) == getpgrp();
}

bool stop_for_shell() {
  const unsigned before = continued;
  leave_terminal();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Going on, or never stopped.
  catch_with(SIGTSTP, on_signal, SA_RESTART);
  take_terminal();
  return continued != before;
}

}  // namespace terminal
