// SPDX-License-Identifier: GPL-3.0-or-later
// The thread that writes the terminal's pieces, one at a time, with blocking writes.
#include "apps/varnok64k-term/output_thread.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace terminal {

// Holds what the owner and the detached writing thread share, with the mutex guarding the changing
// fields. send() fills piece and sets busy; run() takes the piece, writes it unlocked, then clears
// busy, notifies drain() and sends a byte to wake_fd. The thread holds its own reference, so a
// blocked write can outlast the OutputThread.
struct OutputThread::State {
  int fd, wake_fd;
  std::mutex mutex;
  std::condition_variable cv;
  std::string piece;
  bool busy = false, stopping = false;
  int error = 0;
  std::uint64_t written = 0;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      cv.wait(lock, [this] { return busy || stopping; });
      // Stopping counts only when no piece is waiting, so one already handed over is still
      // written.
      if (!busy) return;
      const std::string taken = std::move(piece);
      // write() may block for long; holding the mutex would stall idle(), send() and drain() too.
      lock.unlock();
      std::size_t at = 0;
      int failed = 0;
      while (at < taken.size()) {
        const ssize_t n = write(fd, taken.data() + at, taken.size() - at);
        if (n > 0) {
          at += static_cast<std::size_t>(n);
          // Progress is published after every partial write, because drain() judges a stall by it.
          std::lock_guard progress(mutex);
          written += static_cast<std::uint64_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
          failed = errno;
          break;
        }
      }
      lock.lock();
      error = failed;
      busy = false;
      cv.notify_all();
      const char c = failed ? 'e' : 'o';
      [[maybe_unused]] const ssize_t n = write(wake_fd, &c, 1);
    }
  }
};

OutputThread::OutputThread(int fd, int wake_fd) : state_(std::make_shared<State>()) {
  state_->fd = fd;
  state_->wake_fd = wake_fd;
  std::thread([state = state_] { state->run(); }).detach();
}

OutputThread::~OutputThread() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->cv.notify_all();
}

bool OutputThread::idle() {
  std::lock_guard lock(state_->mutex);
  return !state_->busy;
}

void OutputThread::send(std::string piece) {
  {
    std::lock_guard lock(state_->mutex);
    // A piece sent while one is under way, or after a write error, is dropped.
    if (state_->busy || state_->error) return;
    state_->piece = std::move(piece);
    state_->busy = true;
  }
  state_->cv.notify_all();
}

bool OutputThread::drain(int stall_ms) {
  std::unique_lock lock(state_->mutex);
  for (;;) {
    const std::uint64_t before = state_->written;
    if (state_->cv.wait_for(lock, std::chrono::milliseconds(stall_ms), [this] { return !state_->busy; })) return true;
    // A timeout alone is not failure: if the count grew meanwhile, another full wait begins.
    if (state_->written == before) return false;
  }
}

int OutputThread::error() {
  std::lock_guard lock(state_->mutex);
  return state_->error;
}

std::uint64_t OutputThread::written() {
  std::lock_guard lock(state_->mutex);
  return state_->written;
}

}  // namespace terminal
