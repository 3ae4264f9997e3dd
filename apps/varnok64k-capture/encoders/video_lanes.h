// SPDX-License-Identifier: GPL-3.0-or-later
// A video's pictures encoded by one or more ffmpeg processes at once. Each lane takes runs of
// consecutive pictures, a run going to the lane with the least work waiting, so that the lanes
// end together. Pictures wait in a queue bounded in bytes, so a huge size needs no more memory
// than a small one. The show holds still for many frames: a picture equal to the one before is
// scaled once, and where the lanes' files are joined afterwards it is not encoded again either.
#pragma once

#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/varnok64k-capture/encoders/piped_process.h"
#include "display/display.h"

namespace capture {

// ffmpeg's name for the lanes' pixels.
constexpr const char* kPixelFormat = std::endian::native == std::endian::little ? "bgr0" : "0rgb";

class VideoLanes {
 public:
  // Whether each frame reaches an encoder, or only the pictures that differ from the one before.
  enum class Repeats { kEncoded, kShared };

  // lane_arguments(l): called without any lock held, the argument vector of lane l's ffmpeg, which reads raw frames of
  // width x height on its standard input, each pixel 32-bit 0x00RRGGBB in the machine's byte order (kPixelFormat). A
  // lane starts with its first run.
  VideoLanes(int width, int height, int lanes, int run, std::size_t queue_bytes, Repeats repeats,
             std::function<std::vector<std::string>(int)> lane_arguments);
  // Kills the lanes' processes and waits for the threads.
  ~VideoLanes();
  VideoLanes(const VideoLanes&) = delete;
  VideoLanes& operator=(const VideoLanes&) = delete;

  // Where a frame is encoded: its lane and its number among the frames that lane encodes.
  struct Place {
    int lane;
    std::uint64_t index;
    bool operator==(const Place&) const = default;
  };
  // The next frame; nullopt once a lane has failed or a stop signal came. With
  // Repeats::kShared, a frame equal to the one before is not queued and has the place of that
  // one. Throws CannotStart when an ffmpeg cannot be started.
  std::optional<Place> push(const display::Image& native);
  // Waits at most `wait` for the lanes to take every queued picture; true once they have (or
  // one failed).
  bool drained(std::chrono::milliseconds wait);
  // Waits until every lane has encoded its frames; false if one failed.
  bool finish();
  // The CRC-32 of the pixels sent for frame index of lane, for the first kChecked of each lane.
  static constexpr std::uint64_t kChecked = 64;
  std::optional<std::uint32_t> checksum(Place place) const;
  // Ends every lane at once.
  void kill() noexcept { stop(); }
  // Why a lane failed: what its ffmpeg said, or the write error.
  const std::string& error() const { return error_; }
  // Whether lane l's ffmpeg was started (and so may have written files).
  bool started(int lane) const;

 private:
  struct Lane {
    std::unique_ptr<PipedProcess> ffmpeg;
    std::thread thread;
    std::deque<std::shared_ptr<const display::Image>> queue;
    std::uint64_t taken = 0;  // frames queued for it so far
    bool started = false;
    std::vector<std::uint32_t> checksums;  // of its first kChecked frames, written by its thread
  };
  void start(Lane& lane, int number);
  int lane_for_next_run() const;
  void work(Lane& lane);
  void stop() noexcept;

  int width_, height_, run_;
  std::size_t queue_bytes_;
  Repeats repeats_;
  std::function<std::vector<std::string>(int)> lane_arguments_;
  std::vector<Lane> lanes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t queued_ = 0;  // bytes of the native frames in the queues
  std::uint64_t queued_frames_ = 0;
  int current_lane_ = 0;
  std::shared_ptr<const display::Image> last_;
  Place last_place_{};
  bool closed_ = false, stopping_ = false, failed_ = false;
  int failed_lane_ = -1;
  std::string error_;
};

}  // namespace capture
