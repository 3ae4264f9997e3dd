// A video's frames encoded by one or more ffmpeg processes at once. With several lanes, each
// takes runs of consecutive frames in turn (lane l the runs l, l + lanes, ...). Frames wait in
// a queue bounded in bytes, so a huge size needs no more memory than a small one; each
// distinct picture is scaled once, by the first lane that needs it, and a run of equal frames
// shares that picture.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/varnok64k-capture/piped_process.h"
#include "display/display.h"

namespace capture {

class VideoLanes {
 public:
  // lane_arguments(l): the argument vector of lane l's ffmpeg, which reads raw frames of width x
  // height, bgr0 (blue, green, red, 0), on its standard input. Lane 0 starts now, the others with their first run.
  // Throws std::runtime_error when an ffmpeg cannot be started.
  VideoLanes(int width, int height, int lanes, int run, std::size_t queue_bytes,
             std::function<std::vector<std::string>(int)> lane_arguments);
  // Kills the lanes' processes and waits for the threads.
  ~VideoLanes();
  VideoLanes(const VideoLanes&) = delete;
  VideoLanes& operator=(const VideoLanes&) = delete;

  // The next frame; false once a lane has failed. Throws std::runtime_error as the constructor.
  bool push(const display::Image& native);
  // Waits until every lane has encoded its frames; false if one failed.
  bool finish();
  // Ends every lane at once; runs() still tells what they took.
  void kill() noexcept { stop(); }
  // Why a lane failed: what its ffmpeg said, or the write error.
  const std::string& error() const { return error_; }
  // Runs each lane has taken.
  std::uint64_t runs(int lane) const;

 private:
  struct Picture;
  struct Lane {
    std::unique_ptr<PipedProcess> ffmpeg;
    std::thread thread;
    std::deque<std::shared_ptr<Picture>> queue;
    std::uint64_t runs = 0;
  };
  void start(int lane);
  void work(Lane& lane);
  void stop() noexcept;

  int width_, height_, run_;
  std::size_t queue_bytes_;
  std::function<std::vector<std::string>(int)> lane_arguments_;
  std::vector<Lane> lanes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t queued_ = 0;  // bytes of the native frames in the queues
  std::uint64_t pushed_ = 0;
  std::shared_ptr<Picture> last_;
  bool closed_ = false, stopping_ = false, failed_ = false;
  int failed_lane_ = -1;
  std::string error_;
};

}  // namespace capture
