// SPDX-License-Identifier: GPL-3.0-or-later
// Which frames a video at a lower frame rate keeps.
#pragma once

#include <cstdint>

namespace capture {

// Frames come in at the VGA rate; each tick of the output rate shows the latest frame
// whose presentation time is at or before the tick. The first frame is at time 0.
class FrameDropper {
 public:
  // fps 0 keeps every frame.
  explicit FrameDropper(int fps = 0) : fps_(fps) {}
  // Called once per incoming frame, in order.
  bool keep();

 private:
  int fps_;
  std::uint64_t frame_ = 0;  // incoming frames so far
  std::uint64_t tick_ = 0;   // next output tick
};

}  // namespace capture
