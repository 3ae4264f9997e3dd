// SPDX-License-Identifier: GPL-3.0-or-later
// A picture made of terminal cells: a character and two colours each, and where the cursor is.
#pragma once

#include <array>
#include <vector>

#include "apps/varnok64k-term/charset.h"
#include "apps/varnok64k-term/colours.h"
#include "pc/machine.h"

namespace terminal {

struct Cell {
  std::array<char, 5> glyph{' '};  // UTF-8, nul-terminated
  Rgb fg, bg;
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

struct Cells {
  int cols = 0, rows = 0;
  std::vector<Cell> cells;             // row-major
  int cursor_col = 0, cursor_row = 0;  // 1-based; 0 when no cursor shows

  Cell& at(int col, int row) { return cells[static_cast<std::size_t>(row) * cols + col]; }
  const Cell& at(int col, int row) const { return cells[static_cast<std::size_t>(row) * cols + col]; }
  void resize(int c, int r);
};

// Appends the SGR sequence that sets a cell's colours and blinking from the default state.
void append_style(std::string& out, const Cell& cell, Depth depth);

// A text frame's cells as the VGA shows them: the DAC's colours for the attribute, attribute bit 7
// blinking, and the cursor; the characters in the charset.
void text_cells(const pc::FrameView& frame, Charset charset, Cells& out);

// The screen's last text as it stays in the terminal: up to the last row and column that hold
// more than blanks, each row coloured and ended with the colours reset and a line feed.
std::string closing_text(const std::uint8_t* text, const std::uint8_t* dac, Depth depth, Charset charset);

}  // namespace terminal
