// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal cells written as cursor moves, SGR colours and glyphs, the unchanged ones skipped.
#include "apps/varnok64k-term/cell_writer.h"

namespace terminal {

namespace {

void move_to(std::string& out, int col, int row) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

}  // namespace

void CellWriter::place(int left, int top) {
  if (left != left_ || top != top_) forget();
  left_ = left;
  top_ = top;
}

void CellWriter::write(const Cells& next, Depth depth, std::string& out) {
  const bool whole = shown_.cols != next.cols || shown_.rows != next.rows;
  const std::size_t begin = out.size();
  const Cell* style = nullptr;
  for (int row = 0; row < next.rows; ++row) {
    int at = -1;  // the column the terminal's cursor stands on, -1 when not known
    for (int col = 0; col < next.cols; ++col) {
      const Cell& cell = next.at(col, row);
      if (!whole && cell == shown_.at(col, row)) continue;
      if (at != col) move_to(out, left_ + col, top_ + row);
      if (!style || style->fg != cell.fg || style->bg != cell.bg || style->blink != cell.blink) {
        append_style(out, cell, depth);
        style = &cell;
      }
      out += cell.glyph.data();
      at = col + 1;
    }
  }
  const bool cursor = next.cursor_col > 0 && next.cursor_row > 0;
  const bool moved = whole || next.cursor_col != shown_.cursor_col || next.cursor_row != shown_.cursor_row;
  shown_ = next;
  if (out.size() == begin && !moved) return;
  // The cursor hides while the cells are drawn, so it never flickers across the picture.
  out.insert(begin, "\x1b[?25l");
  out += "\x1b[0m";
  if (!cursor) return;
  move_to(out, left_ + next.cursor_col - 1, top_ + next.cursor_row - 1);
  out += "\x1b[?25h";
}

}  // namespace terminal
