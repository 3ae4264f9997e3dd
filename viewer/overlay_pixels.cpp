// SPDX-License-Identifier: GPL-3.0-or-later
// Filling boxes and drawing the ROM's glyphs into overlay pixels, clipped to them.
#include "viewer/overlay_pixels.h"

#include <algorithm>

#include "display/display.h"
#include "pc/rom_data.h"

namespace viewer {

namespace {

// Turns text into pixels: text_box sizes a buffer from its lines and floods it with the box
// colour, draw_text calls fill for each set bit of a glyph, and fill does the clipping.
constexpr int kMargin = 4;

}  // namespace

void fill(OverlayPixels& p, int x, int y, int w, int h, std::uint32_t argb) {
  // With x = -3 and w = 8, columns 0 to 4 remain; a box wholly outside writes nothing.
  const int x0 = std::max(0, x), x1 = std::min(p.width, x + w);
  for (int row = std::max(0, y); row < std::min(p.height, y + h); ++row)
    if (x0 < x1) std::fill_n(p.argb.begin() + static_cast<std::ptrdiff_t>(row) * p.width + x0, x1 - x0, argb);
}

void draw_text(OverlayPixels& p, int x, int y, std::string_view text, Glyphs glyphs, int scale, std::uint32_t ink) {
  const int rows = glyph_height(glyphs);
  const std::uint8_t* font = glyphs == Glyphs::Tall ? pc::kFont8x16 : pc::kFont8x8;
  const std::string codes = display::cp437_of_utf8(text);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // The cast keeps codes from 128 up from indexing backwards where char is signed; 'A' (65) in
    // the tall font starts at byte 1040.
    const std::uint8_t* glyph = &font[static_cast<std::uint8_t>(codes[i]) * rows];
    const int left = x + static_cast<int>(i) * 8 * scale;
    for (int gy = 0; gy < rows; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (glyph[gy] & (0x80 >> gx)) fill(p, left + gx * scale, y + gy * scale, scale, scale, ink);
  }
}

OverlayPixels text_box(const std::vector<std::string>& lines, Glyphs glyphs) {
  std::size_t columns = 0;
  // Counted after conversion, since a UTF-8 character may take several bytes.
  for (const std::string& line : lines) columns = std::max(columns, display::cp437_of_utf8(line).size());
  OverlayPixels p;
  // No lines, or only empty ones, give 0 by 0 pixels without a margin.
  if (columns == 0) return p;
  const int rows = glyph_height(glyphs);
  // Ten columns and two tall lines make 88 by 40 pixels.
  p.width = static_cast<int>(columns) * 8 + 2 * kMargin;
  p.height = static_cast<int>(lines.size()) * rows + 2 * kMargin;
  p.argb.assign(static_cast<std::size_t>(p.width) * p.height, kOverlayBox);
  for (std::size_t row = 0; row < lines.size(); ++row)
    draw_text(p, kMargin, kMargin + static_cast<int>(row) * rows, lines[row], glyphs, 1, kOverlayInk);
  return p;
}

}  // namespace viewer
