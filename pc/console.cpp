// SPDX-License-Identifier: GPL-3.0-or-later
// conio's calls and printf on the text cells: the cursor, the colours, wrapping at column 80
// and scrolling.
#include "pc/console.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {

namespace {

std::uint8_t* cell(Machine& m, int col, int row) { return &m.text[text_offset(col, row)]; }

// Moves every row up by one; the new bottom row is blank in the given attribute.
void scroll_up(Machine& m, std::uint8_t attribute) {
  std::copy(m.text.begin() + kTextCols * 2, m.text.end(), m.text.begin());
  for (int col = 1; col <= kTextCols; ++col) {
    std::uint8_t* c = cell(m, col, kTextRows);
    c[0] = ' ';
    c[1] = attribute;
  }
}

void line_feed(Machine& m, std::uint8_t scroll_attribute) {
  if (m.cursor_row == kTextRows)
    scroll_up(m, scroll_attribute);
  else
    ++m.cursor_row;
}

// Writes one printable byte at the cursor and moves on, wrapping at column 80.
void put(Machine& m, std::uint8_t ch, const std::uint8_t* attribute, std::uint8_t scroll_attribute) {
  std::uint8_t* c = cell(m, m.cursor_col, m.cursor_row);
  c[0] = ch;
  if (attribute) c[1] = *attribute;
  if (++m.cursor_col > kTextCols) {
    m.cursor_col = 1;
    line_feed(m, scroll_attribute);
  }
}

}  // namespace

void clrscr() {
  Machine& m = machine();
  for (int i = 0; i < kTextBytes; i += 2) {
    m.text[i] = ' ';
    m.text[i + 1] = m.text_attribute;
  }
  m.cursor_col = m.cursor_row = 1;
}

void gotoxy(int x, int y) {
  Machine& m = machine();
  if (x < 1 || x > kTextCols || y < 1 || y > kTextRows) return;  // conio ignores such a move
  m.cursor_col = x;
  m.cursor_row = y;
}

void textcolor(int color) {
  Machine& m = machine();
  m.text_attribute = static_cast<std::uint8_t>((m.text_attribute & 0x70) | (color & 0x0F));
}

void textbackground(int color) {
  Machine& m = machine();
  m.text_attribute = static_cast<std::uint8_t>((m.text_attribute & 0x0F) | ((color & 0x07) << 4));
}

void cprintf(const char* text) {
  Machine& m = machine();
  for (const char* p = text; *p; ++p) {
    const auto ch = static_cast<std::uint8_t>(*p);
    if (ch == '\n')
      line_feed(m, m.text_attribute);
    else if (ch == '\r')
      m.cursor_col = 1;
    else
      put(m, ch, &m.text_attribute, m.text_attribute);
  }
}

void printf(const char* text) {
  Machine& m = machine();
  for (const char* p = text; *p; ++p) {
    const auto ch = static_cast<std::uint8_t>(*p);
    // The BIOS teletype scrolls in a row in the colours of the cell under the cursor.
    const std::uint8_t below = cell(m, m.cursor_col, m.cursor_row)[1];
    if (ch == '\n') {
      m.cursor_col = 1;
      line_feed(m, below);
    } else if (ch == '\r') {
      m.cursor_col = 1;
    } else {
      put(m, ch, nullptr, below);
    }
  }
}

}  // namespace pc
