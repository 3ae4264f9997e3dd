// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/stop_signal.h"

#include <pthread.h>

namespace capture {

namespace {

volatile sig_atomic_t caught = 0;

void note(int signal) { caught = signal; }

sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking write or wait returns, and the capture stops there.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

int stop_signal() { return caught; }

void check_stop_signal() {
  if (caught) throw Interrupted{caught};
}

StopSignalsBlocked::StopSignalsBlocked() {
  const sigset_t set = stop_set();
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

StopSignalsBlocked::~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace capture
