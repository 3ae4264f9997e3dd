// SPDX-License-Identifier: GPL-3.0-or-later
// Text frames as terminal cells through the DAC, and the closing text in its colours.
#include "apps/varnok64k-term/cells.h"

#include <cstring>

#include "display/display.h"

namespace terminal {

namespace {

// Turns VGA text memory and DAC registers into terminal cells, or directly into coloured text for
// the closing screen. Both paths build each cell in text_cell, which splits the attribute byte:
// bits 0 to 3 pick the foreground, bits 4 to 6 the background, bit 7 blinks, so 0x9E is entry 14
// on entry 1, blinking. Screen positions passed to text_cell count from 1, while Cells::at counts
// from 0.
Rgb dac_colour(const std::uint8_t* dac, int attribute) {
  const std::uint8_t* c = dac + display::kAttributeEntry[attribute & 0x0F] * 3;
  return {display::widen_dac(c[0]), display::widen_dac(c[1]), display::widen_dac(c[2])};
}

Cell text_cell(const std::uint8_t* text, const std::uint8_t* dac, Charset charset, int col, int row) {
  const std::uint8_t* p = text + pc::text_offset(col, row);
  Cell cell;
  if (charset == Charset::Utf8) {
    // At most four bytes are copied, so the fifth stays zero and ends the string.
    std::strncpy(cell.glyph.data(), display::cp437_utf8(p[0]), cell.glyph.size() - 1);
  } else {
    cell.glyph[0] = cp437_ascii(p[0]);
  }
  cell.fg = dac_colour(dac, p[1]);
  cell.bg = dac_colour(dac, (p[1] >> 4) & 0x07);
  cell.blink = (p[1] & 0x80) != 0;
  return cell;
}

bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

}  // namespace

void append_style(std::string& out, const Cell& cell, Depth depth) {
  // The leading 0 resets what the previous cell set, so blinking needs no code to end it.
  out += cell.blink ? "\x1b[0;5" : "\x1b[0";
  append_colour(out, true, cell.fg, depth);
  append_colour(out, false, cell.bg, depth);
  out += 'm';
}

void Cells::resize(int c, int r) {
  cols = c;
  rows = r;
  cells.assign(static_cast<std::size_t>(c) * r, Cell{});
}

void text_cells(const pc::FrameView& frame, Charset charset, Cells& out) {
  // Resized only on a change of size, as every cell is overwritten below.
  if (out.cols != pc::kTextCols || out.rows != pc::kTextRows) out.resize(pc::kTextCols, pc::kTextRows);
  for (int row = 0; row < pc::kTextRows; ++row)
    for (int col = 0; col < pc::kTextCols; ++col)
      out.at(col, row) = text_cell(frame.text, frame.dac, charset, col + 1, row + 1);
  out.cursor_col = frame.cursor_col;
  out.cursor_row = frame.cursor_row;
}

std::string closing_text(const std::uint8_t* text, const std::uint8_t* dac, Depth depth, Charset charset) {
  auto used = [text](int col, int row) {
    const std::uint8_t* p = text + pc::text_offset(col, row);
    // A blank on a coloured background still shows.
    return !blank(p[0]) || (p[1] & 0x70) != 0;
  };
  // Stays 0 on an empty screen, which then gives an empty string.
  int last_row = 0;
  for (int row = 1; row <= pc::kTextRows; ++row)
    for (int col = 1; col <= pc::kTextCols; ++col)
      if (used(col, row)) last_row = row;
  std::string out;
  for (int row = 1; row <= last_row; ++row) {
    int end = pc::kTextCols;
    while (end > 0 && !used(end, row)) --end;
    Cell style;
    for (int col = 1; col <= end; ++col) {
      const Cell cell = text_cell(text, dac, charset, col, row);
      // Column 1 needs its style even if unchanged, because the row before ended in a reset.
      if (col == 1 || cell.fg != style.fg || cell.bg != style.bg || cell.blink != style.blink)
        append_style(out, style = cell, depth);
      out += cell.glyph.data();
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace terminal
