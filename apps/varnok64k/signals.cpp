// SPDX-License-Identifier: GPL-3.0-or-later
// The handler only writes a byte into a pipe; a watcher thread reads it, asks the player to
// close, and gives up on it when a second passes with no word that the player is done.
#include "apps/varnok64k/signals.h"

#include <poll.h>
#include <unistd.h>

namespace player {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler's only way out: a byte into the pipe, which only the watcher reads.
int pipe_fds[2] = {-1, -1};

void on_signal(int) {
  const char c = 's';
  [[maybe_unused]] const ssize_t n = write(pipe_fds[1], &c, 1);
}

// The next byte from the pipe, waiting at most `ms` (-1: for ever); 0 when none came.
char next_byte(int ms) {
  pollfd p{pipe_fds[0], POLLIN, 0};
  char c = 0;
  if (poll(&p, 1, ms) == 1 && read(pipe_fds[0], &c, 1) != 1) c = 0;
  return c;
}

}  // namespace

SignalWatch::SignalWatch(void (*ask)(), void (*give_up)()) {
  if (pipe(pipe_fds) != 0) return;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &old_[i]);
  watcher_ = std::thread([ask, give_up] {
    // 's': a signal came; 'd': the player is done.
    if (next_byte(-1) != 's') return;
    ask();
    for (char c; (c = next_byte(1000)) != 'd';)
      if (c != 's') give_up();
  });
}

SignalWatch::~SignalWatch() {
  if (!watcher_.joinable()) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old_[i], nullptr);
  const char c = 'd';
  [[maybe_unused]] const ssize_t n = write(pipe_fds[1], &c, 1);
  watcher_.join();
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  pipe_fds[0] = pipe_fds[1] = -1;
}

}  // namespace player
