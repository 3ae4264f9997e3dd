// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's line and help overlay as the window draws them over the picture (never into a
// frame), in the VGA's own 8x16 font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace player {

struct OsdPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // light text on a half-dark box
};

// Lines of UTF-8, one 8x16 glyph of code page 437 for each character.
OsdPicture draw_lines(const std::vector<std::string>& lines);

}  // namespace player
