// SPDX-License-Identifier: GPL-3.0-or-later
// The selected frames as an animated PNG that loops: every pixel exact, a frame that repeats
// the one before merged into it as one longer frame, and each frame's delay in milliseconds,
// rounded so that the delays add up to the emulated time to within half a millisecond. A frame
// holds only the rectangle that changed, drawn over the one before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // The pending frame's chunks, now that its length is known: it ends at `end` selected frames.
  void write_pending(std::uint64_t end);
  void chunk(const char type[4], const std::vector<std::uint8_t>& data);
  // fcTL, for a rectangle of the picture, lasting `ms`.
  void frame_control(int x, int y, int width, int height, std::uint16_t ms);

  VideoSettings settings_;
  display::Image previous_;  // the picture the last frame leaves on the canvas
  std::uint64_t written_ms_ = 0;
  std::uint32_t sequence_ = 0;  // of fcTL and fdAT chunks
  std::uint32_t frames_written_ = 0;
  std::uint64_t actl_at_ = 0;  // where the animation's frame count goes once known
  std::uint64_t offset_ = 0;   // bytes written so far
  // The frame not yet written, waiting to learn how long it lasts.
  struct Pending {
    bool held = false;
    std::uint64_t start = 0;  // in selected frames
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> data;  // its zlib stream, as IDAT chunks hold it
  } pending_;
  std::vector<std::uint8_t> png_;
};

}  // namespace capture
