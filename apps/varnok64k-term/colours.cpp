// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's colour depth, the nearest of its 256 or 16, and the SGR parameters for each.
#include "apps/varnok64k-term/colours.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace terminal {

namespace {

// Reduces 24-bit colours to what the terminal can show and writes them as SGR parameters.
// append_colour does the work for the chosen depth, through nearest_256 or nearest_16, which
// compare candidates by squared RGB distance. It appends only parameters, each led by a semicolon,
// so the caller opens the sequence and closes it with m.
constexpr std::uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The sixteen as the VGA shows them, in the ANSI order: what terminals' own sixteen were made after.
constexpr Rgb kAnsi16[16] = {{0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                             {0, 0, 170},   {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                             {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                             {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};

int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower level: 115 is 20 from both 95 and 135 and gives index 1.
int nearest_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(v - kCubeLevels[i]) < std::abs(v - kCubeLevels[best])) best = i;
  return best;
}

void append_number(std::string& out, int n) {
  out += ';';
  out += std::to_string(n);
}

}  // namespace

Depth colour_depth(const char* colorterm, int terminfo_colours) {
  if (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit"))) return Depth::True;
  if (terminfo_colours >= 0x1000000) return Depth::True;
  return terminfo_colours >= 256 ? Depth::Indexed256 : Depth::Indexed16;
}

// Entries below 16 must not be passed: they would index the levels negatively. 208 leaves 192,
// digits 5, 2, 0 in base 6, hence 255, 135, 0.
Rgb colour_256(int entry) {
  if (entry >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + (entry - 232) * 10);
    return {v, v, v};
  }
  entry -= 16;
  return {kCubeLevels[entry / 36], kCubeLevels[entry / 6 % 6], kCubeLevels[entry % 6]};
}

int nearest_256(Rgb c) {
  const int cube = 16 + 36 * nearest_level(c.r) + 6 * nearest_level(c.g) + nearest_level(c.b);
  const int mean = (c.r + c.g + c.b) / 3;
  // The ramp runs 8, 18, up to 238; subtracting 3 rounds to the nearest step.
  const int grey = mean < 8 ? 232 : mean > 238 ? 255 : 232 + (mean - 3) / 10;
  // For 100, 100, 100 the cube offers 59 (95 each, distance 75) and the ramp 241 (98 each,
  // distance 12), so 241 wins. A tie goes to the cube.
  return distance(c, colour_256(grey)) < distance(c, colour_256(cube)) ? grey : cube;
}

int nearest_16(Rgb c) {
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (distance(c, kAnsi16[i]) < distance(c, kAnsi16[best])) best = i;
  return best;
}

// On an unknown word out keeps its value.
bool parse_depth(const std::string& word, Depth& out) {
  constexpr std::pair<const char*, Depth> kWords[] = {
      {"24bit", Depth::True}, {"256", Depth::Indexed256}, {"16", Depth::Indexed16}, {"none", Depth::None}};
  for (const auto& [name, depth] : kWords)
    if (word == name) return out = depth, true;
  return false;
}

std::string black_background(Depth depth) {
  // The reset comes first, so at Depth::None the sequence is a plain reset.
  std::string out = "\x1b[0";
  append_colour(out, false, Rgb{}, depth);
  return out + 'm';
}

void append_colour(std::string& out, bool foreground, Rgb c, Depth depth) {
  switch (depth) {
    case Depth::None:
      break;
    case Depth::True:
      out += foreground ? ";38;2" : ";48;2";
      append_number(out, c.r);
      append_number(out, c.g);
      append_number(out, c.b);
      break;
    case Depth::Indexed256:
      out += foreground ? ";38;5" : ";48;5";
      append_number(out, nearest_256(c));
      break;
    case Depth::Indexed16: {
      const int n = nearest_16(c);
      // Entries 8 to 15 use the bright codes: 9 is 91 as foreground and 101 as background, while 3
      // is 33 and 43.
      append_number(out, (n < 8 ? 30 : 90) + (foreground ? 0 : 10) + n % 8);
      break;
    }
  }
}

}  // namespace terminal
