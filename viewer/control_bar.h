// SPDX-License-Identifier: GPL-3.0-or-later
// The control bar a host draws over the foot of the picture (never into a frame): play / pause,
// the timeline with the scenes marked, the time on screen and the show's length; which of its
// parts a pointer is on and the frame under it; and when the bar shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/overlay_pixels.h"
#include "viewer/timeline.h"

namespace viewer {

class ControlBar {
 public:
  enum class Part { None, PlayPause, Timeline, Bar };

  // As wide as a picture of `width` pixels, each pixel of its 8x16 glyphs `scale` pixels square.
  ControlBar(int width, int scale, Timeline timeline);
  int width() const { return width_; }
  int scale() const { return scale_; }
  int height() const;
  const Timeline& timeline() const { return timeline_; }

  OverlayPixels draw(std::uint64_t frame, bool paused) const;
  // The part at a point of the bar (from its top left corner); None outside it.
  Part part_at(int x, int y) const;
  // The frame under x on the timeline, x kept to the timeline's ends (a drag past them).
  std::uint64_t frame_at(int x) const;
  // The timeline's x of a frame: the middle of the knob when that frame is on screen.
  int x_of(std::uint64_t frame) const;
  // "0:21.3 / 2:14.6"
  std::string time_text(std::uint64_t frame) const;

 private:
  int unit(int n) const { return n * scale_; }

  int width_, scale_;
  Timeline timeline_;
  int left_ = 0, length_ = 1;  // the timeline's pixels: left_ to left_ + length_ - 1
};

// When the bar shows: for 2 s after the pointer moves or a seek key, and all the while it is
// held (paused, the pointer on the bar, a drag on the timeline).
class BarShowing {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kShown{2};
  void poke(Clock::time_point now) { until_ = now + kShown; }
  bool shown(Clock::time_point now, bool held) const { return held || (until_ && now < *until_); }

 private:
  std::optional<Clock::time_point> until_;
};

}  // namespace viewer
