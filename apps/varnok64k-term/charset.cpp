// SPDX-License-Identifier: GPL-3.0-or-later
// The locale's codeset, and code page 437 and UTF-8 text brought down to ASCII.
#include "apps/varnok64k-term/charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "display/display.h"

namespace terminal {

namespace {

// Code page 437 from 0x80, as ASCII.
constexpr char kHigh[] =
    "CueaaaaceeeiiiAA"   // 0x80: accented letters
    "EaAooouuyOUcLYPf"   // 0x90: and currency
    "aiounNao?--//!<>"   // 0xA0
    ".:#|++++++|+++++"   // 0xB0: shades, box drawing
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0: and blocks
    "aBGpSsutOOOd8oen"   // 0xE0: Greek and mathematics
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof kHigh == 129);

// 0x00 to 0x1F and 0x7F: the VGA's symbols in the control codes.
constexpr char kLow[] = " oov****#o#oodd*><|!PS-|^v><L-^v";
static_assert(sizeof kLow == 33);

// The code point at the front of s, taking its bytes; U+FFFD for a broken sequence.
char32_t next_code_point(std::string_view& s) {
  const auto c = static_cast<unsigned char>(s[0]);
  const std::size_t length = c < 0x80 ? 1 : c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  bool whole = length > 0 && s.size() >= length;
  char32_t cp = length == 1 ? c : c & (0x7F >> length);
  for (std::size_t i = 1; whole && i < length; ++i) {
    whole = (s[i] & 0xC0) == 0x80;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  if (!whole) {
    s.remove_prefix(1);
    return 0xFFFD;
  }
  s.remove_prefix(length);
  return cp;
}

}  // namespace

Charset locale_charset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (!std::strcmp(codeset, "UTF-8") || !std::strcmp(codeset, "utf8")) ? Charset::Utf8 : Charset::Ascii;
}

char cp437_ascii(std::uint8_t ch) {
  if (ch < 0x20) return kLow[ch];
  if (ch == 0x7F) return '^';
  if (ch < 0x80) return static_cast<char>(ch);
  return kHigh[ch - 0x80];
}

std::string ascii_text(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const std::string_view before = utf8;
    const char32_t cp = next_code_point(utf8);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    if (cp == 0x2013 || cp == 0x2014) {
      out += '-';
      continue;
    }
    if (cp == 0x2026) {
      out += "...";
      continue;
    }
    const std::string_view bytes = before.substr(0, before.size() - utf8.size());
    char look_alike = '?';
    for (int ch = 0; ch < 0x100; ++ch) {
      const auto c = static_cast<std::uint8_t>(ch);
      if (bytes == display::cp437_utf8(c)) look_alike = cp437_ascii(c);
    }
    out += look_alike;
  }
  return out;
}

}  // namespace terminal
