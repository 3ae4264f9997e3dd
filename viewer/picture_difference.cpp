// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop of the frame pacing that runs over every byte of every frame.
#include <cstdlib>
#include <limits>

#include "viewer/pacing.h"

namespace viewer {

std::uint64_t difference(const display::Image& a, const display::Image& b) {
  if (a.width != b.width || a.height != b.height) return std::numeric_limits<std::uint64_t>::max();
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += static_cast<unsigned>(std::abs(a.rgb[i] - b.rgb[i]));
  return sum;
}

}  // namespace viewer
