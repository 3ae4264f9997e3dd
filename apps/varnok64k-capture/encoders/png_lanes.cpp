// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG lanes: a queue of frames in order, threads that scale and encode the oldest not yet
// started, and the oldest handed back once done.
#include "apps/varnok64k-capture/encoders/png_lanes.h"

#include <sched.h>

#include <chrono>
#include <system_error>

#include "apps/common/png_file.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "apps/varnok64k-capture/stop_signal.h"

namespace capture {

namespace {

// Jobs in flight per lane: enough that no lane waits for the writer.
constexpr std::size_t kJobsPerLane = 3;
// How often a wait looks at the stop flag.
constexpr std::chrono::milliseconds kStopPoll{50};

}  // namespace

int usable_cores() {
  cpu_set_t set;
  // The call fails when the kernel's mask is larger than a cpu_set_t; the count used instead may
  // be 0 for unknown, hence the floor of 1.
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, CPU_COUNT(&set));
}

PngLanes::PngLanes(const std::string& name, int lanes, common::PngEffort effort)
    : name_(name), effort_(effort), in_flight_(kJobsPerLane * static_cast<std::size_t>(lanes)) {
  try {
    for (int i = 0; i < lanes; ++i) threads_.emplace_back(&PngLanes::work, this);
  } catch (const std::system_error& e) {
    // No destructor runs for a constructor that throws, and destroying a thread not yet joined
    // ends the program, so the lanes already started are joined here.
    stop();
    throw OutputError(name_ + ": cannot start a thread: " + e.what());
  }
}

PngLanes::~PngLanes() { stop(); }

void PngLanes::stop() noexcept {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, or a lane between testing its condition and falling asleep would miss
    // the wake-up and the join would hang.
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

bool PngLanes::full() {
  std::lock_guard lock(mutex_);
  return jobs_.size() >= in_flight_;
}

// Neither waits nor refuses when the queue is full: the caller asks full() first. For pictures A,
// A, B at one size, the second is done on arrival and holds no pixels, while the first and third
// go to the lanes.
void PngLanes::push(std::uint64_t frame, const display::Image& native, int width, int height) {
  std::unique_lock lock(mutex_);
  auto job = std::make_shared<Job>();
  job->frame = frame;
  job->width = width;
  job->height = height;
  job->repeat = last_ && width == last_width_ && height == last_height_ && last_->width == native.width &&
                last_->height == native.height && last_->rgb == native.rgb;
  if (!job->repeat) last_ = std::make_shared<const display::Image>(native);
  last_width_ = width;
  last_height_ = height;
  // Shared with last_, so a lane letting go of its picture leaves the one the next frame is
  // compared with.
  job->native = job->repeat ? nullptr : last_;
  job->done = job->repeat;
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

void PngLanes::push_as_is(std::uint64_t frame, display::Image picture) {
  auto job = std::make_shared<Job>();
  job->frame = frame;
  job->width = picture.width;
  job->height = picture.height;
  job->scaled = false;
  job->native = std::make_shared<const display::Image>(std::move(picture));
  std::unique_lock lock(mutex_);
  // What follows is no repeat of this picture.
  last_.reset();
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

std::optional<PngLanes::Encoded> PngLanes::take(bool wait) {
  std::unique_lock lock(mutex_);
  // An empty queue counts as ready, or a waiting caller would never return once the last frame is
  // taken.
  const auto ready = [&] { return jobs_.empty() || jobs_.front()->done; };
  if (wait)
    while (!changed_.wait_for(lock, kStopPoll, ready)) check_stop_signal();
  if (jobs_.empty() || !jobs_.front()->done) return std::nullopt;
  const std::shared_ptr<Job> job = std::move(jobs_.front());
  jobs_.pop_front();
  // Removing the front shifts every index down: 3 becomes 2. It is already 0 when the front is a
  // repeat that no lane has passed over yet.
  if (next_ > 0) --next_;
  lock.unlock();
  changed_.notify_all();
  if (!job->error.empty()) throw OutputError(name_ + ": " + job->error);
  // A repeat's bytes are those of the frame before it, taken just before.
  if (!job->repeat) last_png_ = job->png;
  // last_png_ is used outside the lock, so only one thread at a time may call take().
  return Encoded{job->frame, last_png_};
}

std::optional<std::uint64_t> PngLanes::oldest() {
  std::lock_guard lock(mutex_);
  if (jobs_.empty()) return std::nullopt;
  return jobs_.front()->frame;
}

void PngLanes::work() {
  std::vector<std::uint8_t> png;
  std::string error;
  while (true) {
    std::unique_lock lock(mutex_);
    // A repeat needs no work: it is passed over.
    changed_.wait(lock, [&] {
      while (next_ < jobs_.size() && jobs_[next_]->repeat) ++next_;
      return stopping_ || next_ < jobs_.size();
    });
    if (stopping_) return;
    // Advancing next_ under the lock gives each job to one lane only.
    const std::shared_ptr<Job> job = jobs_[next_++];
    lock.unlock();
    bool encoded = false;
    try {
      encoded = job->scaled
                    ? common::encode_png(display::scale_4_3(*job->native, job->width, job->height), png, error, effort_)
                    : common::encode_png(*job->native, png, error, effort_);
    } catch (const std::bad_alloc&) {
      error = "out of memory";
    }
    auto bytes = encoded ? std::make_shared<const std::vector<std::uint8_t>>(png) : nullptr;
    lock.lock();
    job->native.reset();
    job->png = std::move(bytes);
    // The text may be left from an earlier picture, so it is copied only on failure.
    if (!encoded) job->error = error;
    job->done = true;
    lock.unlock();
    // Lanes and the taker wait on the same condition; waking just one could pick a lane and leave
    // the taker asleep until its next poll.
    changed_.notify_all();
  }
}

}  // namespace capture
