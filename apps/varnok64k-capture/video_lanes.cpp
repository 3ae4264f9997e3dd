#include "apps/varnok64k-capture/video_lanes.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace capture {

namespace {

// FFV1 codes RGB from blue, green, red and a spare byte: made here, in the lane's thread, it
// is not converted again in the encoder's own thread, which does all else that is serial.
std::vector<std::uint8_t> bgr0(const display::Image& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  std::vector<std::uint8_t> out(pixels * 4);
  const std::uint8_t* s = image.rgb.data();
  std::uint8_t* d = out.data();
  for (std::size_t i = 0; i < pixels; ++i, s += 3, d += 4) {
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    d[3] = 0;
  }
  return out;
}

}  // namespace

// A native frame and, once a lane has made it, its scaled picture in the encoder's order.
struct VideoLanes::Picture {
  explicit Picture(const display::Image& n) : native(n) {}
  const std::vector<std::uint8_t>& scaled(int width, int height) {
    std::call_once(once, [&] { picture = bgr0(display::scale_4_3(native, width, height)); });
    return picture;
  }
  display::Image native;
  std::once_flag once;
  std::vector<std::uint8_t> picture;
};

VideoLanes::VideoLanes(int width, int height, int lanes, int run, std::size_t queue_bytes,
                       std::function<std::vector<std::string>(int)> lane_arguments)
    : width_(width),
      height_(height),
      run_(run),
      queue_bytes_(queue_bytes),
      lane_arguments_(std::move(lane_arguments)),
      lanes_(static_cast<std::size_t>(lanes)) {
  start(0);
}

VideoLanes::~VideoLanes() { stop(); }

void VideoLanes::start(int lane) {
  Lane& l = lanes_[static_cast<std::size_t>(lane)];
  l.ffmpeg = std::make_unique<PipedProcess>(lane_arguments_(lane));
  l.thread = std::thread(&VideoLanes::work, this, std::ref(l));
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

bool VideoLanes::push(const display::Image& native) {
  std::unique_lock lock(mutex_);
  // The bound holds unless every queue is empty: one frame always gets through.
  changed_.wait(lock, [&] { return failed_ || queued_ == 0 || queued_ + native.rgb.size() <= queue_bytes_; });
  if (failed_) return false;
  // Scenes hold still for many frames; scale only what changed.
  if (!last_ || native.width != last_->native.width || native.height != last_->native.height ||
      native.rgb != last_->native.rgb)
    last_ = std::make_shared<Picture>(native);
  const std::uint64_t run = pushed_ / static_cast<std::uint64_t>(run_);
  const int lane = static_cast<int>(run % lanes_.size());
  Lane& l = lanes_[static_cast<std::size_t>(lane)];
  if (pushed_ % static_cast<std::uint64_t>(run_) == 0) ++l.runs;
  if (!l.ffmpeg) start(lane);
  l.queue.push_back(last_);
  queued_ += native.rgb.size();
  ++pushed_;
  lock.unlock();
  changed_.notify_all();
  return true;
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

std::uint64_t VideoLanes::runs(int lane) const { return lanes_[static_cast<std::size_t>(lane)].runs; }

void VideoLanes::work(Lane& lane) {
  std::shared_ptr<Picture> picture;
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || closed_ || !lane.queue.empty(); });
    if (stopping_ || lane.queue.empty()) return;
    picture = std::move(lane.queue.front());
    lane.queue.pop_front();
    queued_ -= picture->native.rgb.size();
    lock.unlock();
    changed_.notify_all();
    std::string failure;
    try {
      const std::vector<std::uint8_t>& p = picture->scaled(width_, height_);
      if (!lane.ffmpeg->write(p.data(), p.size())) failure = std::strerror(errno);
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
