// The picture at 4:3 straight into 32-bit pixels (a window's, an encoder's), the same bytes as scale_4_3
// makes, at a fraction of its cost: nearest-neighbour and smooth steps folded into one pass,
// each source row's horizontal step made once, and rows that come out alike copied.
#pragma once

#include <cstdint>
#include <vector>

#include "display/display.h"

namespace display {

class PictureScaler {
 public:
  // Writes width x height pixels as 32-bit 0x00RRGGBB, rows `pitch` bytes apart.
  void scale(const Image& native, int width, int height, std::uint8_t* out, int pitch);

 private:
  struct Tap {
    int near, far;         // native positions
    std::uint32_t weight;  // of far, 0 to 65535
  };
  void fit(const Image& native, int width, int height);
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
