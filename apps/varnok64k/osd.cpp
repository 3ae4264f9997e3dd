// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the viewer's lines as white 8x16 glyphs on a translucent black box.
#include "apps/varnok64k/osd.h"

#include <algorithm>

#include "display/display.h"
#include "pc/rom_data.h"

namespace player {

namespace {

constexpr int kMargin = 4;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
// The top byte is the alpha: 0xB0 is 176 of 255, so about 69% black covers the picture.
constexpr std::uint32_t kBox = 0xB0000000u;

}  // namespace

// All lines are converted first, since the widest one sets the box. With no text at all the
// picture keeps width 0, which Window::draw_overlay checks before it makes a texture.
OsdPicture draw_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> glyphs;
  std::size_t columns = 0;
  for (const std::string& line : lines) {
    glyphs.push_back(display::cp437_of_utf8(line));
    columns = std::max(columns, glyphs.back().size());
  }
  OsdPicture p;
  if (columns == 0) return p;
  // Two lines, the longer of 10 characters, give 88 x 40 pixels.
  p.width = static_cast<int>(columns) * 8 + 2 * kMargin;
  p.height = static_cast<int>(glyphs.size()) * 16 + 2 * kMargin;
  p.argb.assign(static_cast<std::size_t>(p.width) * p.height, kBox);
  for (std::size_t row = 0; row < glyphs.size(); ++row)
    for (std::size_t i = 0; i < glyphs[row].size(); ++i) {
      // Without the cast, codes from 128 up could index before the font where char is signed.
      const std::uint8_t* glyph = &pc::kFont8x16[static_cast<std::uint8_t>(glyphs[row][i]) * 16];
      // One byte is one row of the glyph, its top bit the leftmost pixel.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (glyph[y] & (0x80 >> x))
            p.argb[static_cast<std::size_t>(kMargin + row * 16 + y) * p.width + kMargin + i * 8 + x] = kInk;
    }
  return p;
}

}  // namespace player
