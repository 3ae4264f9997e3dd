// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as a terminal takes them: 24-bit where it says so, else the nearest of its 256 or 16.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class Depth { True, Indexed256, Indexed16 };

// What the environment says: COLORTERM "truecolor" or "24bit" is 24-bit; otherwise terminfo's
// colour count (negative when unknown) picks 256 or 16.
Depth colour_depth(const char* colorterm, int terminfo_colours);

// The nearest entry of the 6x6x6 cube and grey ramp (16 to 255), and of the sixteen ANSI colours.
int nearest_256(Rgb c);
int nearest_16(Rgb c);
// The colour an entry of 256 stands for (16 to 255).
Rgb colour_256(int entry);

// Appends the SGR parameters that set the foreground or background, as ";38;2;R;G;B" and the like.
void append_colour(std::string& out, bool foreground, Rgb c, Depth depth);

}  // namespace terminal
