/*
 * Scales pictures on several threads and still delivers them in the order they came. push() queues
 * a job for the workers and, under the same lock, the future of its result for the writer thread,
 * which waits on the futures in turn and calls the sink, so a slow picture holds back later ones
 * instead of being overtaken. One mutex guards both queues and the flags, and one condition
 * variable wakes whoever waits on them. Shutting down joins the workers first, then drops untaken
 * jobs, then joins the writer.
 */
#include "apps/varnok64k-capture/parallel_scaler.h"

#include <algorithm>

#include "apps/varnok64k-capture/stop_signal.h"

namespace capture {

ParallelScaler::ParallelScaler(int width, int height, Sink sink)
    : width_(width), height_(height), sink_(std::move(sink)) {
  // The encoder wants cores too.
  const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 8);
  // Bounds the frames in memory: 8 workers allow 18 queued frames. An unknown core count is
  // reported as 0, which the clamp turns into 1 worker and 4 frames.
  max_queued_ = static_cast<std::size_t>(workers) * 2 + 2;
  // A new thread inherits the signal mask of the one that starts it, so this has to stand before
  // the first thread is made.
  const StopSignalsBlocked blocked;
  try {
    for (int i = 0; i < workers; ++i) workers_.emplace_back(&ParallelScaler::work, this);
    writer_ = std::thread(&ParallelScaler::hand_on, this);
  } catch (...) {
    // The destructor does not run when the constructor throws, and destroying a thread that was
    // not joined would end the program.
    stop();  // the threads already started
    throw;
  }
}

ParallelScaler::~ParallelScaler() { stop(); }

void ParallelScaler::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
  {
    // Breaks the promises that no worker took, so the writer never waits on them.
    std::lock_guard lock(mutex_);
    jobs_.clear();
  }
  if (writer_.joinable()) writer_.join();
}

bool ParallelScaler::push(const display::Image& native) {
  std::unique_lock lock(mutex_);
  // A failure must end this wait too: the writer has returned by then and will never make room.
  changed_.wait(lock, [&] { return failed_ || order_.size() < max_queued_; });
  if (error_) std::rethrow_exception(error_);
  if (failed_) return false;
  // Scenes hold still for many frames; scale only what changed.
  if (!last_native_ || native.width != last_native_->width || native.height != last_native_->height ||
      native.rgb != last_native_->rgb) {
    last_native_ = std::make_shared<const display::Image>(native);
    auto result = std::make_shared<std::promise<Picture>>();
    last_picture_ = result->get_future().share();
    jobs_.push_back({last_native_, std::move(result)});
  }
  // An unchanged frame queues the same future again, so the sink still gets one picture for each
  // push.
  order_.push_back(last_picture_);
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool ParallelScaler::finish() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return failed_ || order_.empty(); });
  if (error_) std::rethrow_exception(error_);
  return !failed_;
}

void ParallelScaler::work() {
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    try {
      job.result->set_value(std::make_shared<const display::Image>(display::scale_4_3(*job.native, width_, height_)));
    } catch (const std::bad_alloc&) {
      job.result->set_exception(std::current_exception());
    }
  }
}

void ParallelScaler::hand_on() {
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || !order_.empty(); });
    if (stopping_) return;
    std::shared_future<Picture> next = order_.front();
    lock.unlock();
    bool ok;
    std::exception_ptr error;
    try {
      ok = sink_(*next.get());
    } catch (const std::future_error&) {
      return;  // stopped before this frame was made
    } catch (const std::bad_alloc&) {
      ok = false;
      error = std::current_exception();
    }
    lock.lock();
    // Removed only after the sink has returned, so that an empty order_ tells finish() that every
    // frame was handed on.
    order_.pop_front();
    if (!ok) failed_ = true;
    if (error) error_ = error;
    lock.unlock();
    changed_.notify_all();
    if (!ok) return;
  }
}

}  // namespace capture
