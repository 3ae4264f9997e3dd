// SPDX-License-Identifier: GPL-3.0-or-later
// A frame as a viewer sees it: RGB pixels of the mode's native raster, and 4:3 scaling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace display {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3, row-major
};

// The text cursor is on for this many frames, then off for as many.
constexpr int kCursorBlinkFrames = 8;

// Mode 0x13: 320 x 200. Mode 3: 720 x 400, 80 x 25 cells of 9 x 16 with the blinking cursor.
void render(const pc::FrameView& frame, Image& out);
Image render(const pc::FrameView& frame);

// The picture at 4:3 in width x height: nearest-neighbour up to the largest integer
// multiple that fits, then smooth to the exact size. An empty picture stays empty.
Image scale_4_3(const Image& native, int width, int height);

// The picture as a screenshot keeps it: at 4:3, about 1440 pixels across in both modes (text at
// twice its width, graphics at four times).
Image screenshot_4_3(const Image& native);

// The integer factor that nearest-neighbour scaling takes from native to target pixels
// before the smooth step: the largest that fits, at least 1.
int sharp_factor(int native, int target);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
// The largest 4:3 area centred in a width x height window; the rest is border.
Rect letterbox_4_3(int width, int height);

// A code page 437 character as the screen shows it, in UTF-8 (at most three bytes).
const char* cp437_utf8(std::uint8_t ch);

// A DAC component (0 to 63) as an 8-bit level, 63 giving 255.
inline std::uint8_t widen_dac(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// The sixteen text attributes are shown through these DAC entries.
inline constexpr int kAttributeEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The text cells as UTF-8 lines (code page 437 mapped to Unicode), trailing blank
// columns and rows trimmed; each line ends with a line feed.
std::string console_utf8(const std::uint8_t* text);

// UTF-8 as code page 437 for the VGA's font: a character the font lacks becomes its nearest
// (dashes the box-drawing line) or "?".
std::string cp437_of_utf8(std::string_view text);

}  // namespace display
