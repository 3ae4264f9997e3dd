// SPDX-License-Identifier: GPL-3.0-or-later
// Gentle flashes: the flash measure on luminance sequences and the limit on pictures.
#include "viewer/gentle_flashes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr double kFps = 70.0;

display::Image grey(int value, int width = 4, int height = 2) {
  return display::Image{
      width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, static_cast<std::uint8_t>(value))};
}

TEST(GentleFlashes, LuminanceOfBlackGreyAndWhite) {
  EXPECT_EQ(viewer::relative_luminance(grey(0)), 0.0);
  EXPECT_NEAR(viewer::relative_luminance(grey(128)), 0.2158605, 1e-6);  // sRGB's mid grey
  EXPECT_NEAR(viewer::relative_luminance(grey(255)), 1.0, 1e-12);
  display::Image half = grey(0);
  std::fill(half.rgb.begin(), half.rgb.begin() + 12, 255);
  EXPECT_NEAR(viewer::relative_luminance(half), 0.5, 1e-12);
}

struct Sequence {
  const char* name;
  std::function<double(int)> luminance;  // of frame k at 70 a second
  int worst_second;
};

TEST(GentleFlashes, FlashesInTheWorstSecond) {
  const Sequence sequences[] = {
      {"a white frame every 7th on black", [](int k) { return k % 7 == 3 ? 1.0 : 0.0; }, 10},
      {"a white frame every 35th", [](int k) { return k % 35 == 3 ? 1.0 : 0.0; }, 2},
      {"black and white every other frame", [](int k) { return k % 2 ? 1.0 : 0.0; }, 35},
      {"a fade from black to white and back over 4 s", [](int k) { return 1 - std::abs(k / 140.0 - 1); }, 0},
      {"the darker picture at 0.8 or above", [](int k) { return k % 2 ? 1.0 : 0.8; }, 0},
      {"changes of less than a step", [](int k) { return k % 2 ? 0.39 : 0.3; }, 0},
      {"a step in small moves that turn back by less than a step",
       [](int k) { return (k % 4 == 3 ? 0.02 : 0.0) + (k / 4 % 2 ? 0.12 : 0.0); }, 9},  // 18 changes in 70 frames
  };
  for (const auto& s : sequences) {
    viewer::FlashCount count;
    for (int k = 0; k < 280; ++k) count.add(k / kFps, s.luminance(k));
    EXPECT_EQ(count.worst_second(), s.worst_second) << s.name;
  }
}

// Black and white every other frame for 2 s, then black: three flashes pass as they are, the rest
// is held, and the black after is the show's.
TEST(GentleFlashes, HoldsTheFourthFlashOfASecondAndPassesTheRest) {
  viewer::GentleFlashes gentle;
  viewer::FlashCount shown;
  int passed = 0;
  for (int k = 0; k < 280; ++k) {
    const display::Image frame = grey(k < 140 && k % 2 ? 255 : 0);
    const display::Image& out = gentle.show(frame, k / kFps);
    shown.add(k / kFps, viewer::relative_luminance(out));
    passed += out.rgb == frame.rgb;
    if (k < 7 || k >= 140) {
      EXPECT_EQ(out.rgb, frame.rgb) << "frame " << k << (k < 7 ? ", the first three flashes" : ", the black after");
    }
  }
  EXPECT_EQ(shown.worst_second(), viewer::kFlashesPerSecond);
  EXPECT_LT(passed, 280 - 50);
}

}  // namespace
