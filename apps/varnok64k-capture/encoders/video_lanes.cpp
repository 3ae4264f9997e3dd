// SPDX-License-Identifier: GPL-3.0-or-later
// The lanes: runs of pictures queued to the least busy one, each scaled and written to its
// ffmpeg from the lane's own thread.
#include "apps/varnok64k-capture/encoders/video_lanes.h"

#include <zlib.h>

#include <chrono>
#include <new>

#include "apps/varnok64k-capture/stop_signal.h"
#include "display/picture_scaler.h"

namespace capture {

namespace {

// An encoder that takes no frame for this long is taken for hung; a frame of the largest size
// takes well under a second.
constexpr std::chrono::minutes kEncoderTimeout{2};
// How often the queue's wait looks at the stop flag.
constexpr std::chrono::milliseconds kStopPoll{50};

}  // namespace

VideoLanes::VideoLanes(int width, int height, int lanes, int run, std::size_t queue_bytes, Repeats repeats,
                       std::function<std::vector<std::string>(int)> lane_arguments)
    : width_(width),
      height_(height),
      run_(run),
      queue_bytes_(queue_bytes),
      repeats_(repeats),
      lane_arguments_(std::move(lane_arguments)),
      lanes_(static_cast<std::size_t>(lanes)) {
  // Started at once, so that a missing ffmpeg is told before the show is played.
  start(lanes_[0], 0);
}

VideoLanes::~VideoLanes() { stop(); }

// Only the pushing thread starts lanes, and a lane's thread touches nothing of it before it
// runs, so no lock is held across the process's start.
void VideoLanes::start(Lane& lane, int number) {
  lane.ffmpeg = std::make_unique<PipedProcess>(lane_arguments_(number), kEncoderTimeout);
  lane.started = true;
  lane.thread = std::thread(&VideoLanes::work, this, std::ref(lane));
}

void VideoLanes::stop() noexcept {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // A lane blocked in a write is released by its encoder's end.
  for (Lane& l : lanes_)
    if (l.ffmpeg) l.ffmpeg->kill();
  for (Lane& l : lanes_)
    if (l.thread.joinable()) l.thread.join();
  for (Lane& l : lanes_)
    if (l.ffmpeg) l.ffmpeg->finish();
}

// The lane with the fewest frames waiting; a lane not yet started has none.
int VideoLanes::lane_for_next_run() const {
  int best = 0;
  for (std::size_t i = 1; i < lanes_.size(); ++i)
    if (lanes_[i].queue.size() < lanes_[static_cast<std::size_t>(best)].queue.size()) best = static_cast<int>(i);
  return best;
}

std::optional<VideoLanes::Place> VideoLanes::push(const display::Image& native) {
  std::unique_lock lock(mutex_);
  const bool same = last_ && native.width == last_->width && native.height == last_->height && native.rgb == last_->rgb;
  if (same && repeats_ == Repeats::kShared) {
    if (failed_) return std::nullopt;
    return last_place_;
  }
  // The bound holds unless every queue is empty: one frame always gets through.
  while (!changed_.wait_for(lock, kStopPoll,
                            [&] { return failed_ || queued_ == 0 || queued_ + native.rgb.size() <= queue_bytes_; }))
    if (stop_signal()) return std::nullopt;
  if (failed_) return std::nullopt;
  if (!same) last_ = std::make_shared<const display::Image>(native);
  if (queued_frames_ % static_cast<std::uint64_t>(run_) == 0) current_lane_ = lane_for_next_run();
  Lane& l = lanes_[static_cast<std::size_t>(current_lane_)];
  if (!l.started) {
    lock.unlock();
    start(l, current_lane_);
    lock.lock();
  }
  l.queue.push_back(last_);
  queued_ += native.rgb.size();
  ++queued_frames_;
  last_place_ = {current_lane_, l.taken++};
  lock.unlock();
  changed_.notify_all();
  return last_place_;
}

bool VideoLanes::drained(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, wait, [&] { return failed_ || stopping_ || queued_ == 0; });
}

bool VideoLanes::finish() {
  bool failed;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    failed = failed_;
  }
  changed_.notify_all();
  // After a failure the other lanes' work is lost anyway.
  if (failed)
    for (Lane& l : lanes_)
      if (l.ffmpeg) l.ffmpeg->kill();
  for (Lane& l : lanes_)
    if (l.thread.joinable()) l.thread.join();
  std::string first_said;
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    Lane& l = lanes_[i];
    if (!l.ffmpeg) continue;
    const std::string said = l.ffmpeg->finish();
    l.ffmpeg.reset();
    if (said.empty()) continue;
    if (first_said.empty()) first_said = said;
    // What the failed lane's encoder said tells more than the broken pipe.
    if (static_cast<int>(i) == failed_lane_) error_ = said;
  }
  if (error_.empty()) error_ = first_said;
  return !failed_ && error_.empty();
}

bool VideoLanes::started(int lane) const { return lanes_[static_cast<std::size_t>(lane)].started; }

std::optional<std::uint32_t> VideoLanes::checksum(Place place) const {
  const auto& sums = lanes_[static_cast<std::size_t>(place.lane)].checksums;
  if (place.index >= sums.size()) return std::nullopt;
  return sums[place.index];
}

void VideoLanes::work(Lane& lane) {
  // Made here, in the lane's thread, the encoder's pixels need no conversion in the encoder's
  // own thread, which does all else that is serial; a frame equal to the last one is sent again.
  quiet_broken_pipes_in_this_thread();
  display::PictureScaler scaler;
  std::vector<std::uint8_t> pixels;
  std::uint32_t sum = 0;
  std::shared_ptr<const display::Image> picture, made;
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || closed_ || !lane.queue.empty(); });
    if (stopping_ || lane.queue.empty()) return;
    picture = std::move(lane.queue.front());
    lane.queue.pop_front();
    queued_ -= picture->rgb.size();
    lock.unlock();
    changed_.notify_all();
    std::string failure;
    try {
      if (picture != made) {
        pixels.resize(static_cast<std::size_t>(width_) * height_ * 4);
        scaler.scale(*picture, width_, height_, pixels.data(), width_ * 4);
        made = picture;
        if (lane.checksums.size() < kChecked)
          sum = static_cast<std::uint32_t>(crc32(0, pixels.data(), static_cast<uInt>(pixels.size())));
      }
      if (lane.checksums.size() < kChecked) lane.checksums.push_back(sum);
      failure = lane.ffmpeg->write(pixels.data(), pixels.size());
    } catch (const std::bad_alloc&) {
      failure = "out of memory";
    }
    if (failure.empty()) continue;
    lock.lock();
    if (!failed_) {
      failed_ = true;
      failed_lane_ = static_cast<int>(&lane - lanes_.data());
      error_ = failure;
    }
    lock.unlock();
    changed_.notify_all();
    return;
  }
}

}  // namespace capture
