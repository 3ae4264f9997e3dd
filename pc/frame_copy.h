// SPDX-License-Identifier: GPL-3.0-or-later
// A frame copied out of the PC, so that it outlives the call that handed its view over.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace pc {

struct FrameCopy {
  std::uint64_t number = 0;
  Ticks time = 0;
  std::uint8_t mode = kModeText;
  // What the mode shows: kScreenBytes palette indices, or kTextBytes char/attribute pairs.
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kTextBytes);
  std::array<std::uint8_t, kDacBytes> dac{};
  int cursor_col = 1, cursor_row = 1;
  std::string scene;

  FrameCopy() = default;
  explicit FrameCopy(const FrameView& view) { *this = view; }
  // Copies the bytes; after the first frame of a mode no memory is allocated.
  FrameCopy& operator=(const FrameView& view);
  // Valid while the copy lives unchanged; the pointer the mode does not show is null.
  FrameView view() const;
};

}  // namespace pc
