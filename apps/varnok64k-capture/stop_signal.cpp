// SPDX-License-Identifier: GPL-3.0-or-later
// Noting the first ending signal, thrown as an interruption at the capture's next check.
#include "apps/varnok64k-capture/stop_signal.h"

#include <pthread.h>

#include <atomic>
#include <cstring>

namespace capture {

namespace {

// Written in the handler and read by the lanes' threads: a lock-free atomic is safe for both.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void note(int signal) {
  int none = 0;
  caught.compare_exchange_strong(none, signal);
}

// Every signal whose default action ends the program and that a handler may catch.
constexpr int kEnding[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                           SIGPIPE, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note;
  sigfillset(&action.sa_mask);
  // No SA_RESTART: a blocking call returns, and the capture stops there. No SA_RESETHAND: a
  // second signal must not cut the clean-up short.
  action.sa_flags = 0;
  for (int s : kEnding) {
    struct sigaction was {};
    if (sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
}

int stop_signal() { return caught.load(); }

void check_stop_signal() {
  if (const int signal = caught.load()) throw Interrupted{signal};
}

std::string signal_name(int signal) {
  const char* abbrev = sigabbrev_np(signal);
  return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(signal);
}

void quiet_broken_pipes_in_this_thread() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace capture
