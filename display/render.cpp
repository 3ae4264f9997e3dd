// SPDX-License-Identifier: GPL-3.0-or-later
// A frame as RGB pixels: mode 0x13 through the DAC, text mode from the ROM font, cursor included.
#include "display/display.h"

#include "pc/rom_data.h"

namespace display {

namespace {

// Expands a frame into RGB bytes at its mode's own size. render chooses the path by frame.mode,
// with text for whatever is not graphics; both paths first turn the DAC entries they need into a
// small colour table and then look pixels up in it. The Image is resized in place, so a caller
// that passes the same one again reuses its storage.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kTextWidth = pc::kTextCols * kCellWidth;    // 720
constexpr int kTextHeight = pc::kTextRows * kCellHeight;  // 400
// The cursor is an underline on these scan lines of its cell.
constexpr int kCursorTop = 13;
// Inclusive: the underline is two scan lines thick, counted from 0 at the cell's top.
constexpr int kCursorBottom = 14;

struct Rgb {
  std::uint8_t r, g, b;
};

Rgb dac_colour(const std::uint8_t* dac, int entry) {
  return {widen_dac(dac[entry * 3]), widen_dac(dac[entry * 3 + 1]), widen_dac(dac[entry * 3 + 2])};
}

void put(std::uint8_t* p, Rgb c) {
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

void render_graphics(const pc::FrameView& frame, Image& out) {
  Rgb palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = dac_colour(frame.dac, i);
  out.width = 320;
  out.height = 200;
  out.rgb.resize(320 * 200 * 3);
  std::uint8_t* p = out.rgb.data();
  // One screen byte makes one pixel, so kScreenBytes must match the 320 * 200 pixels allotted
  // above.
  for (int i = 0; i < pc::kScreenBytes; ++i, p += 3) put(p, palette[frame.screen[i]]);
}

void render_text(const pc::FrameView& frame, Image& out) {
  Rgb colours[16];
  // Attribute colours are not the first sixteen DAC entries: colour 6, for one, is read from entry
  // 20.
  for (int i = 0; i < 16; ++i) colours[i] = dac_colour(frame.dac, kAttributeEntry[i]);
  out.width = kTextWidth;
  out.height = kTextHeight;
  out.rgb.resize(kTextWidth * kTextHeight * 3);
  // On for frames 0 to 7, off for 8 to 15, and so on; it depends on the frame number alone, so a
  // frame renders alike each time.
  const bool cursor_on = (frame.number / kCursorBlinkFrames) % 2 == 0;
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int col = 0; col < pc::kTextCols; ++col) {
      // text_offset counts columns and rows from 1, these loops from 0.
      const std::uint8_t* cell = frame.text + pc::text_offset(col + 1, row + 1);
      const std::uint8_t ch = cell[0];
      const std::uint8_t attribute = cell[1];
      const Rgb fg = colours[attribute & 0x0F];
      // Three bits only, so bit 7 does not reach the colour: attribute 0x9F gives background 1,
      // not 9.
      const Rgb bg = colours[(attribute >> 4) & 0x07];
      // Line-drawing codes carry their eighth column into the ninth.
      const bool wide = ch >= 0xC0 && ch <= 0xDF;
      const bool cursor_here = cursor_on && col + 1 == frame.cursor_col && row + 1 == frame.cursor_row;
      for (int y = 0; y < kCellHeight; ++y) {
        const std::uint8_t bits = pc::kFont8x16[ch * kCellHeight + y];
        const bool underline = cursor_here && y >= kCursorTop && y <= kCursorBottom;
        std::uint8_t* p = &out.rgb[((row * kCellHeight + y) * kTextWidth + col * kCellWidth) * 3];
        for (int x = 0; x < kCellWidth; ++x, p += 3) {
          // Bit 7 is the leftmost pixel. The ninth column is background unless the code is a wide
          // one, but the cursor's underline crosses all nine.
          const bool lit = x < 8 ? (bits & (0x80 >> x)) != 0 : (wide && (bits & 1));
          put(p, lit || underline ? fg : bg);
        }
      }
    }
  }
}

}  // namespace

void render(const pc::FrameView& frame, Image& out) {
  if (frame.mode == pc::kModeGraphics)
    render_graphics(frame, out);
  else
    render_text(frame, out);
}

Image render(const pc::FrameView& frame) {
  Image out;
  render(frame, out);
  return out;
}

}  // namespace display
