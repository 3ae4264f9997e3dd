// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of every value in no order, the same for a seed on every run: a picture whose wrong
// lane or stray byte shows in a checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

inline std::vector<std::uint8_t> noise(std::size_t bytes, std::uint32_t seed) {
  std::vector<std::uint8_t> b(bytes);
  for (auto& v : b) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(seed >> 24);
  }
  return b;
}

}  // namespace testing_support
