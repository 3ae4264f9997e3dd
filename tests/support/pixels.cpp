// SPDX-License-Identifier: GPL-3.0-or-later
// Looking for pixels of a colour in a screen of colour indexes.
#include "tests/support/pixels.h"

namespace testing_support {

namespace {

template <class Keep>
Pixels pixels_where(const std::vector<std::uint8_t>& screen, Box box, Keep keep) {
  Pixels found;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (keep(screen[y * 320 + x])) found.emplace(x, y);
  return found;
}

}  // namespace

Pixels in_colour(const std::vector<std::uint8_t>& screen, int colour, Box box) {
  return pixels_where(screen, box, [colour](int c) { return c == colour; });
}

Pixels lit(const std::vector<std::uint8_t>& screen, Box box) {
  return pixels_where(screen, box, [](int c) { return c != 0; });
}

}  // namespace testing_support
