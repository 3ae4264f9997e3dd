// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as a terminal takes them: 24-bit where it says so, else the nearest of its 256 or 16;
// none at all where the viewer asks for none (NO_COLOR).
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// None: no colour codes, text and symbols in the terminal's own colours.
enum class Depth { True, Indexed256, Indexed16, None };

// What the environment says: COLORTERM "truecolor" or "24bit" is 24-bit; otherwise terminfo's
// colour count (negative when unknown) picks 256 or 16.
Depth colour_depth(const char* colorterm, int terminfo_colours);

// The nearest entry of the 6x6x6 cube and grey ramp (16 to 255), and of the sixteen ANSI colours.
int nearest_256(Rgb c);
int nearest_16(Rgb c);
// The colour an entry of 256 stands for (16 to 255).
Rgb colour_256(int entry);

// "24bit", "256", "16" or "none" (--colours); false for any other word.
bool parse_depth(const std::string& word, Depth& out);

// Appends the SGR parameters that set the foreground or background, as ";38;2;R;G;B" and the like
// (nothing at Depth::None).
void append_colour(std::string& out, bool foreground, Rgb c, Depth depth);

// The SGR sequence of a black background, for what lies around the picture (a light terminal
// would show white bars); the terminal's own colours at Depth::None.
std::string black_background(Depth depth);

}  // namespace terminal
