// SPDX-License-Identifier: GPL-3.0-or-later
// PNGs encoded on every core the tool may use, handed back in the order the frames came. At
// most a few frames per core are in flight, so memory stays bounded whatever the size; a frame
// whose picture repeats the one before is not encoded again, its file holding the same bytes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/png_file.h"
#include "display/display.h"

namespace capture {

// The cores this process may run on (as taskset sets them), at least one.
int usable_cores();

class PngLanes {
 public:
  // Pictures encoded by `lanes` threads; a failure is told as "name: why". Throws OutputError
  // when the threads cannot be started.
  PngLanes(const std::string& name, int lanes, common::PngEffort effort = common::PngEffort::kFast);
  // Waits for the threads; frames not taken back are dropped.
  ~PngLanes();
  PngLanes(const PngLanes&) = delete;
  PngLanes& operator=(const PngLanes&) = delete;

  // As many frames are in flight as the lanes take: the oldest must be taken back first.
  bool full();
  // The next frame's picture at the display's size, to be scaled to width x height.
  void push(std::uint64_t frame, const display::Image& native, int width, int height);
  // The next picture, encoded as it is, never taken for a repeat.
  void push_as_is(std::uint64_t frame, display::Image picture);
  // A finished frame, first come first, as its number and bytes; without `wait`, nullopt unless
  // the oldest is done; with it, nullopt once every frame is taken. Throws OutputError when
  // that frame failed, Interrupted when a stop signal comes while it waits.
  struct Encoded {
    std::uint64_t frame;
    std::shared_ptr<const std::vector<std::uint8_t>> png;
  };
  std::optional<Encoded> take(bool wait);
  // The oldest frame not yet taken back.
  std::optional<std::uint64_t> oldest();

 private:
  struct Job {
    std::uint64_t frame;
    int width, height;
    bool scaled = true;
    std::shared_ptr<const display::Image> native;  // null once encoded, or for a repeat
    std::shared_ptr<const std::vector<std::uint8_t>> png;
    bool repeat = false;  // the same picture as the job before: its bytes
    bool done = false;
    std::string error;
  };
  void work();
  void stop() noexcept;

  std::string name_;
  common::PngEffort effort_;
  std::size_t in_flight_;  // jobs at most
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> jobs_;  // in frame order, oldest first
  std::size_t next_ = 0;                   // jobs_[next_] is the first not yet started
  std::shared_ptr<const display::Image> last_;
  int last_width_ = 0, last_height_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> last_png_;  // of the last job taken
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace capture
