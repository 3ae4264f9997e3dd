// SPDX-License-Identifier: GPL-3.0-or-later
// The console's text screen as UTF-8 lines: code page 437 mapped to Unicode, blanks trimmed.
#include "display/display.h"

namespace display {

namespace {

// Code page 437 as the screen shows it, one UTF-8 string per code (at most three bytes, so
// the table needs no relocations).
const char kCp437[256][4] = {
    " ", "☺", "☻", "♥", "♦",  "♣", "♠", "•", "◘", "○", "◙", "♂", "♀",  "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
    "▬", "↨", "↑", "↓", "→",  "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+",
    ",", "-", ".", "/", "0",  "1", "2", "3", "4", "5", "6", "7", "8",  "9", ":", ";", "<", "=", ">", "?", "@", "A",
    "B", "C", "D", "E", "F",  "G", "H", "I", "J", "K", "L", "M", "N",  "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\\", "]", "^", "_", "`", "a", "b", "c", "d",  "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z",  "{", "|", "}", "~", "⌂", "Ç", "ü", "é", "â",
    "ä", "à", "å", "ç", "ê",  "ë", "è", "ï", "î", "ì", "Ä", "Å", "É",  "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö",
    "Ü", "¢", "£", "¥", "₧",  "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª",  "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤",  "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝",  "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼",
    "╞", "╟", "╚", "╔", "╩",  "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥",  "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█",
    "▄", "▌", "▐", "▀", "α",  "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ",  "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±",
    "≥", "≤", "⌠", "⌡", "÷",  "≈", "°", "∙", "·", "√", "ⁿ", "²", "■",  " ",
};

// These three codes have a space as their entry in kCp437, so trimming them loses nothing visible.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

}  // namespace

// The pointer is into the static table: it stays valid, and the caller must not free it.
const char* cp437_utf8(std::uint8_t ch) { return kCp437[ch]; }

// Works in two passes: the first finds the last row with something on it, the second writes the
// rows up to there, each cut after its last visible character.
std::string console_utf8(const std::uint8_t* text) {
  std::string out;
  auto ch = [text](int col, int row) { return text[pc::text_offset(col, row)]; };
  // Stays 0 when the whole screen is blank, and the result is then an empty string without a line
  // feed.
  int last_row = 0;
  for (int row = 1; row <= pc::kTextRows; ++row)
    for (int col = 1; col <= pc::kTextCols; ++col)
      if (!blank(ch(col, row))) last_row = row;
  for (int row = 1; row <= last_row; ++row) {
    // Falls to 0 on a blank row, which then adds its line feed alone, so the rows below keep their
    // place.
    int end = pc::kTextCols;
    while (end > 0 && blank(ch(end, row))) --end;
    // Blanks inside the row are kept. Code 0 is written as a space, so no NUL gets into the text.
    for (int col = 1; col <= end; ++col) out += kCp437[ch(col, row)];
    out += '\n';
  }
  return out;
}

std::string cp437_of_utf8(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A character is its first byte and the continuation bytes (10xxxxxx) after it: "é" is C3 A9,
    // length 2, and becomes code 0x82. The length is at least 1, so a stray continuation byte
    // still moves the loop on.
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    const std::string_view ch = text.substr(i, length);
    i += length;
    // The font has no dash longer than its box-drawing line.
    if (ch == "\u2014" || ch == "\u2013") {
      out += static_cast<char>(0xC4);
      continue;
    }
    int code = '?';
    // Starts at 1 because entry 0 is a space too: a space must come out as 0x20, the first match
    // from here, and not as NUL. A line feed has no entry and becomes "?".
    for (int c = 1; c < 256; ++c)
      if (ch == kCp437[c]) {
        code = c;
        break;
      }
    out += static_cast<char>(code);
  }
  return out;
}

}  // namespace display
