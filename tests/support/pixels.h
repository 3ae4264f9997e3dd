// SPDX-License-Identifier: GPL-3.0-or-later
// Looking for pixels in a 320 x 200 screen of colour indexes, and at a palette.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace testing_support {

// The pixels from (x0, y0) up to, not including, (x1, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 320, y1 = 200;
};

// A shaking text's cell box: its place plus the 0 to 2 pixels of jitter.
inline Box text_box(int x, int y, int chars) { return {x, y, x + 8 * chars + 2, y + 10}; }

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// A colour as red, green, blue: a palette entry (0 to 63 each) or a pixel on a screenshot (0 to 255).
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The pixels of one colour in the box.
Pixels in_colour(const std::vector<std::uint8_t>& screen, int colour, Box box = {});
// The pixels of any colour but 0 in the box.
Pixels lit(const std::vector<std::uint8_t>& screen, Box box = {});

// Every component of the palette (DAC values, three an entry) is `value`.
template <class Palette>
bool all_components(const Palette& dac, int value) {
  return std::all_of(std::begin(dac), std::end(dac), [value](int c) { return c == value; });
}

}  // namespace testing_support
