// SPDX-License-Identifier: GPL-3.0-or-later
// Where a 4:3 picture lies in a window, its sharp scaling, and the screenshot's size.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/display.h"
#include "display/picture_scaler.h"

namespace display {

// Works out picture sizes in whole pixels and leaves the resampling to PictureScaler, which takes
// its repeat factor from sharp_factor and divides by it, so that must stay at least 1.
int sharp_factor(int native, int target) { return native > 0 ? std::max(1, target / native) : 1; }

Rect letterbox_4_3(int width, int height) {
  Rect r;
  // A 1920 x 1080 window gives 1440 x 1080 at x = 240, y = 0.
  r.w = std::min(width, height * 4 / 3);
  r.h = std::min(height, width * 3 / 4);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

Image scale_4_3(const Image& native, int width, int height) {
  // Checked before the buffer is made, since a negative size would turn into a huge count.
  if (native.width <= 0 || native.height <= 0 || width <= 0 || height <= 0) return Image{};
  Image out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  PictureScaler().scale(native, width, height, out.rgb.data(), width * 3, PixelLayout::kRgb24);
  return out;
}

Image screenshot_4_3(const Image& native) {
  if (native.width <= 0) return Image{};
  // Width 320 gives 1280 x 960.
  const int width = native.width * std::max(1, 1440 / native.width);
  return scale_4_3(native, width, width * 3 / 4);
}

}  // namespace display
