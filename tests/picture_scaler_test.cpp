// SPDX-License-Identifier: GPL-3.0-or-later
// The scaler gives the same pixels in a window's 32-bit layout, rows apart by any pitch, as in
// display::scale_4_3's RGB bytes, whose checksums the display test pins: every size, both modes.
#include "display/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/display.h"

namespace {

TEST(PictureScalerTest, SameBytesAsTheDisplaysScaling) {
  const struct {
    int native_w, native_h, width, height;
  } cases[] = {
      {320, 200, 1280, 960},  {320, 200, 640, 480},   {320, 200, 1000, 750},  {320, 200, 317, 238},
      {320, 200, 320, 200},   {320, 200, 2880, 2160}, {320, 200, 200, 150},   {720, 400, 1280, 960},
      {720, 400, 1440, 1080}, {720, 400, 700, 525},   {720, 400, 2160, 1620}, {720, 400, 1, 1},
  };
  std::mt19937 random(64);
  display::PictureScaler scaler;
  for (const auto& c : cases) {
    display::Image native{c.native_w, c.native_h, {}};
    native.rgb.resize(static_cast<std::size_t>(c.native_w) * c.native_h * 3);
    for (auto& b : native.rgb) b = static_cast<std::uint8_t>(random());
    const display::Image expected = display::scale_4_3(native, c.width, c.height);
    const int pitch = c.width * 4 + 12;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * c.height);
    scaler.scale(native, c.width, c.height, out.data(), pitch);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        std::uint32_t px;
        std::memcpy(&px, &out[static_cast<std::size_t>(y) * pitch + x * 4], 4);
        const std::uint8_t* e = &expected.rgb[(static_cast<std::size_t>(y) * c.width + x) * 3];
        wrong += px != (std::uint32_t{e[0]} << 16 | std::uint32_t{e[1]} << 8 | e[2]);
      }
    EXPECT_EQ(wrong, 0) << c.native_w << "x" << c.native_h << " to " << c.width << "x" << c.height;
  }
}

}  // namespace
