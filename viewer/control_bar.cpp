// SPDX-License-Identifier: GPL-3.0-or-later
// The control bar's layout in units of its glyphs' pixels, its pixels and its hit test.
#include "viewer/control_bar.h"

#include <algorithm>

#include "display/display.h"
#include "viewer/texts.h"

namespace viewer {

namespace {

// In units of a glyph's pixel: the bar is a row of 8x16 text with room above and below.
constexpr int kHeight = 24, kMargin = 4, kButton = 16, kGap = 8, kTrack = 2, kKnob = 4, kMark = 5;
constexpr std::uint32_t kTrackInk = 0xFF5A5A5Au, kPlayedInk = 0xFFD0D0D0u, kMarkInk = 0xFF9A9A9Au;

}  // namespace

ControlBar::ControlBar(int width, int scale, Timeline timeline)
    : width_(std::max(0, width)), scale_(std::max(1, scale)), timeline_(std::move(timeline)) {
  // The time text takes its widest, the length's, so the timeline does not move as it counts.
  const int text = static_cast<int>(display::cp437_of_utf8(time_text(timeline_.last)).size()) * unit(8);
  left_ = unit(kMargin + kButton + kGap);
  const int right = width_ - unit(kMargin) - text - unit(kGap);
  length_ = std::max(1, right - left_);
}

int ControlBar::height() const { return unit(kHeight); }

std::string ControlBar::time_text(std::uint64_t frame) const {
  return viewer::time_text(frame) + " / " + viewer::time_text(timeline_.last);
}

int ControlBar::x_of(std::uint64_t frame) const {
  const std::uint64_t last = std::max<std::uint64_t>(1, timeline_.last), span = length_ - 1;
  return left_ + static_cast<int>((std::min(frame, last) * span * 2 + last) / (2 * last));
}

std::uint64_t ControlBar::frame_at(int x) const {
  const auto px = static_cast<std::uint64_t>(std::clamp(x - left_, 0, length_ - 1));
  const std::uint64_t span = std::max(1, length_ - 1);
  return (px * timeline_.last * 2 + span) / (2 * span);
}

ControlBar::Part ControlBar::part_at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height()) return Part::None;
  if (x < left_ - unit(kGap / 2)) return Part::PlayPause;
  // A little either side of the timeline still reaches its ends.
  if (x < left_ + length_ + unit(kGap / 2)) return Part::Timeline;
  return Part::Bar;
}

OverlayPixels ControlBar::draw(std::uint64_t frame, bool paused) const {
  OverlayPixels p;
  p.width = width_;
  p.height = height();
  p.argb.assign(static_cast<std::size_t>(p.width) * p.height, kOverlayBox);
  // Play (a triangle pointing on) while paused, pause (two bars) while playing.
  const int bx = unit(kMargin), by = unit((kHeight - kButton) / 2);
  if (paused) {
    for (int row = 0; row < unit(kButton); ++row) {
      const int half = unit(kButton) / 2, across = half - std::abs(row - half);
      fill(p, bx + unit(2), by + row, across * 3 / 2, 1, kOverlayInk);
    }
  } else {
    fill(p, bx + unit(3), by, unit(4), unit(kButton), kOverlayInk);
    fill(p, bx + unit(9), by, unit(4), unit(kButton), kOverlayInk);
  }
  // The track, played up to the frame on screen, the scenes' starts marked under it.
  const int middle = unit(kHeight / 2), knob = x_of(frame);
  fill(p, left_, middle - unit(kTrack) / 2, length_, unit(kTrack), kTrackInk);
  fill(p, left_, middle - unit(kTrack) / 2, knob - left_, unit(kTrack), kPlayedInk);
  for (const SceneMark& mark : timeline_.scenes)
    fill(p, x_of(mark.frame), middle + unit(kTrack + 1), scale_, unit(kMark), kMarkInk);
  fill(p, knob - unit(kKnob) / 2, middle - unit(6), unit(kKnob), unit(12), kOverlayInk);
  // The time, right-aligned.
  const std::string text = time_text(frame);
  const int x = width_ - unit(kMargin) - static_cast<int>(display::cp437_of_utf8(text).size()) * unit(8);
  draw_text(p, x, unit((kHeight - 16) / 2), text, Glyphs::Tall, scale_, kOverlayInk);
  return p;
}

}  // namespace viewer
