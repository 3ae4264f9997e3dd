// SPDX-License-Identifier: GPL-3.0-or-later
// The picture at 4:3 (scale_4_3's steps) straight into a window's or an encoder's pixels:
// nearest-neighbour and smooth steps folded into one pass, each source row's horizontal step
// made once, and rows that come out alike copied.
#pragma once

#include <cstdint>
#include <vector>

#include "display/display.h"

namespace display {

// How a pixel is stored: a 32-bit 0x00RRGGBB in the machine's byte order, or red, green, blue bytes.
enum class PixelLayout { kXrgb32, kRgb24 };

class PictureScaler {
 public:
  // Writes width x height pixels, rows `pitch` bytes apart.
  void scale(const Image& native, int width, int height, std::uint8_t* out, int pitch,
             PixelLayout layout = PixelLayout::kXrgb32);

 private:
  struct Tap {
    int near, far;         // native positions
    std::uint32_t weight;  // of far, 0 to 65535
  };
  void fit(const Image& native, int width, int height);
  template <class Store>
  void scale_as(const Image& native, std::uint8_t* out, int pitch);
  template <class Store>
  void scale_whole_columns(const Image& native, std::uint8_t* out, int pitch);
  // Native row `row` stepped horizontally: each channel times 65536, in 24 bits.
  const std::uint32_t* horizontal(const Image& native, int row, int slot);

  int native_w_ = 0, native_h_ = 0, width_ = 0, height_ = 0;
  std::vector<Tap> columns_, rows_;
  bool whole_columns_ = false;
  std::vector<std::uint32_t> stepped_[2];
  std::vector<std::uint32_t> line_;
  int stepped_row_[2] = {-1, -1};
};

}  // namespace display
