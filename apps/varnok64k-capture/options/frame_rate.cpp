// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the frame on screen at each tick of the lower rate and dropping the rest.
#include "apps/varnok64k-capture/options/frame_rate.h"

#include "pc/machine.h"

namespace capture {

bool FrameDropper::keep() {
  const std::uint64_t frame = frame_++;
  if (fps_ <= 0) return true;
  // Tick j is at j / fps seconds, frame i at i x T; in dot clocks times fps both are whole:
  // tick j at j x kTicksPerSecond, frame i at i x kTicksPerRetrace x fps.
  const std::uint64_t fps = static_cast<std::uint64_t>(fps_);
  const std::uint64_t next_frame_at = (frame + 1) * pc::kTicksPerRetrace * fps;
  if (tick_ * pc::kTicksPerSecond >= next_frame_at) return false;  // the next frame is there by then
  // This frame is the latest at or before tick_; at rates below the VGA's, ticks fall
  // no closer than frames, so one tick at most belongs to it.
  ++tick_;
  return true;
}

}  // namespace capture
