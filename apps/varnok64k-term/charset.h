// SPDX-License-Identifier: GPL-3.0-or-later
// The characters the terminal is sent: UTF-8 where the locale's codeset is UTF-8, else ASCII
// alone, code page 437 and any other text mapped to its nearest look-alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace terminal {

enum class Charset { Utf8, Ascii };

// The charset of the locale the environment sets (LC_ALL, LC_CTYPE, LANG).
Charset locale_charset();

// A code page 437 character as the nearest printable ASCII: box drawing as + - | =, blocks as #,
// accented letters as their letter.
char cp437_ascii(std::uint8_t ch);

// UTF-8 text as ASCII: what code page 437 holds as its look-alike, a dash as "-", an ellipsis as
// "...", anything else as "?".
std::string ascii_text(std::string_view utf8);

// The text as the charset has it.
inline std::string in_charset(std::string_view utf8, Charset charset) {
  return charset == Charset::Utf8 ? std::string(utf8) : ascii_text(utf8);
}

}  // namespace terminal
