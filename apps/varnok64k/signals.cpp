// SPDX-License-Identifier: GPL-3.0-or-later
// The handler only writes a byte into a pipe; a watcher thread reads it, asks the player to
// close, and gives up on it when a second passes with no word that the player is done.
#include "apps/varnok64k/signals.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace player {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler's only way out: a byte into the pipe, which only the watcher reads.
int pipe_fds[2] = {-1, -1};

void on_signal(int) {
  // The thread it cut into may be about to read errno.
  const int saved = errno;
  const char c = 's';
  [[maybe_unused]] const ssize_t n = write(pipe_fds[1], &c, 1);
  errno = saved;
}

// The next byte from the pipe, waiting at most `ms` (-1: for ever); 0 when none came. The
// signal may be handled on this very thread: its poll then ends early, and waits again for the
// byte the handler wrote (a signal noticed by nobody would leave the player playing).
char next_byte(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  pollfd p{pipe_fds[0], POLLIN, 0};
  int ready;
  while ((ready = poll(&p, 1, ms)) < 0 && errno == EINTR)
    if (ms >= 0)
      ms = static_cast<int>(std::max<std::int64_t>(
          0, std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count()));
  char c = 0;
  if (ready == 1 && read(pipe_fds[0], &c, 1) != 1) c = 0;
  return c;
}

}  // namespace

SignalWatch::SignalWatch(void (*ask)(), void (*give_up)()) {
  if (pipe(pipe_fds) != 0) return;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // A thread's read, write or wait the handler cut into goes on.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &old_[i]);
  watcher_ = std::thread([ask, give_up] {
    // 's': a signal came; 'd': the player is done.
    if (next_byte(-1) != 's') return;
    ask();
    for (char c; (c = next_byte(1000)) != 'd';)
      if (c != 's') give_up();
  });
  // Its name, seen in ps -L and top -H, is how a test sends it a signal of its own.
  pthread_setname_np(watcher_.native_handle(), kWatcherName);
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
