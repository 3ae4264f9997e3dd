// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping frames evenly, or pacing them as a screen of the lower refresh rate shows them.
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

// Times in dot clocks times fps, where retraces and refreshes are both whole: arrival i at
// (i + 1) x kTicksPerRetrace x fps, refresh j at lead + j x kTicksPerSecond. With the first at
// (kQueue - 1) retraces and one refresh and a half, the video's frames are centred on their
// frames' times (at 50 Hz within 15.8 ms, at 60 Hz within 10.8 ms, over the whole show).
PacedRate::PacedRate(int fps)
    : fps_(static_cast<std::uint64_t>(fps)),
      lead_(static_cast<std::int64_t>((viewer::Pacer::kQueue - 1) * pc::kTicksPerRetrace * fps_ +
                                      3 * pc::kTicksPerSecond / 2)) {}

void PacedRate::refresh(std::vector<Shown>& due) {
  ++refreshes_;
  pacer_.refresh();
  const viewer::PacedFrame& shown = pacer_.shown();
  if (shown.picture) due.push_back({shown.number(), shown.picture});
}

void PacedRate::arrived(const viewer::PacedFrame& frame, std::vector<Shown>& due) {
  const std::uint64_t at = (arrived_ + 1) * pc::kTicksPerRetrace * fps_;
  // A refresh at the very time of a retrace comes first, as in the players.
  while (static_cast<std::uint64_t>(lead_) + refreshes_ * pc::kTicksPerSecond <= at) refresh(due);
  pacer_.arrived(frame);
  ++arrived_;
}

void PacedRate::end(std::vector<Shown>& due) {
  while (pacer_.waiting()) refresh(due);
}

}  // namespace capture
