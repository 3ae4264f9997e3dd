// SPDX-License-Identifier: GPL-3.0-or-later
// The selected frames as an animated PNG that loops: every pixel exact, a frame that repeats
// the one before merged into it as one longer frame, and each frame's delay in milliseconds,
// rounded so that the delays add up to the emulated time to within half a millisecond. A frame
// holds only the rectangle that changed, drawn over the one before. The frames are compressed
// on every core and written in order.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/encoders/png_lanes.h"
#include "apps/varnok64k-capture/encoders/video.h"
#include "apps/varnok64k-capture/outputs/sink.h"

namespace capture {

// The animated PNG's extension, .apng, in any case.
bool is_animated_png(const std::string& path);

class ApngSink : public FileSink {
 public:
  // Throws OutputError; the target is a file (a pipe or a device cannot be gone back into).
  explicit ApngSink(const VideoSettings& settings);

  void frame(CapturedFrame& frame) override;
  void finish() override;

 private:
  // A frame of the animation: where it starts and ends, in selected frames, and its rectangle.
  struct Frame {
    std::uint64_t start = 0;
    std::optional<std::uint64_t> end;  // known once a frame that differs comes, or at the end
    int x = 0, y = 0, width = 0, height = 0;
    std::uint8_t corner[3] = {};  // the canvas's top left pixel once it is drawn
  };
  // The frames whose length and image data are both known, in order; with `wait`, every one
  // queued once its end is known.
  void write_ready(bool wait);
  // A frame's chunks, its image data being `data` (a zlib stream, as IDAT chunks hold it).
  void write_frame(const Frame& frame, const std::vector<std::uint8_t>& data);
  void chunk(const char type[4], const std::vector<std::uint8_t>& data);
  // fcTL, for a rectangle of the picture, lasting `ms`.
  void frame_control(int x, int y, int width, int height, std::uint16_t ms);

  VideoSettings settings_;
  display::Image previous_;  // the picture the last frame leaves on the canvas
  std::uint64_t written_ms_ = 0;
  std::uint32_t sequence_ = 0;  // of fcTL and fdAT chunks
  std::uint32_t frames_written_ = 0;
  std::uint64_t actl_at_ = 0;                    // where the animation's frame count goes once known
  std::uint64_t offset_ = 0;                     // bytes written so far
  std::deque<Frame> queued_;                     // not yet written, oldest first
  std::deque<std::vector<std::uint8_t>> ready_;  // their image data, as far as it is encoded
  std::vector<std::uint8_t> png_;
  // Every frame after the first compressed on every core, in order.
  PngLanes lanes_;
};

}  // namespace capture
