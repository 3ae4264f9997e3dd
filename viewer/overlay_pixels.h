// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels that a host draws over the picture, never into a frame: boxes and text in the VGA's own
// 8x16 or 8x8 glyphs, as straight ARGB that any screen can blend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

struct OverlayPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // row-major; alpha in the top byte
  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t kOverlayInk = 0xFFFFFFFFu;
constexpr std::uint32_t kOverlayBox = 0xB0000000u;  // dark, the picture showing through

enum class Glyphs { Tall, Short };  // 8x16, 8x8
constexpr int glyph_height(Glyphs g) { return g == Glyphs::Tall ? 16 : 8; }

// A box of one colour, the part within the pixels.
void fill(OverlayPixels& p, int x, int y, int w, int h, std::uint32_t argb);
// UTF-8 text from (x, y), one glyph of code page 437 for each character, each of its pixels
// `scale` pixels square; what falls outside is left out.
void draw_text(OverlayPixels& p, int x, int y, std::string_view text, Glyphs glyphs, int scale, std::uint32_t ink);
// Lines of light text on a dark box with a margin of 4 pixels, at a scale of 1.
OverlayPixels text_box(const std::vector<std::string>& lines, Glyphs glyphs = Glyphs::Tall);

}  // namespace viewer
