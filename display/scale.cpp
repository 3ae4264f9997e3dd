#include <algorithm>
#include <cstdint>

#include "display/display.h"

namespace display {

namespace {

Image nearest(const Image& in, int fx, int fy) {
  Image out;
  out.width = in.width * fx;
  out.height = in.height * fy;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* src_row = &in.rgb[static_cast<std::size_t>(y / fy) * in.width * 3];
    std::uint8_t* dst = &out.rgb[static_cast<std::size_t>(y) * out.width * 3];
    for (int x = 0; x < out.width; ++x, dst += 3) std::copy_n(src_row + (x / fx) * 3, 3, dst);
  }
  return out;
}

// Bilinear in 16.16 fixed point, so every build gives the same bytes.
Image bilinear(const Image& in, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  auto source = [](int i, int from, int to) {
    const std::int64_t s = ((2 * static_cast<std::int64_t>(i) + 1) * from * 65536) / (2 * to) - 32768;
    return std::clamp<std::int64_t>(s, 0, static_cast<std::int64_t>(from - 1) * 65536);
  };
  for (int y = 0; y < height; ++y) {
    const std::int64_t sy = source(y, in.height, height);
    const int y0 = static_cast<int>(sy >> 16), y1 = std::min(y0 + 1, in.height - 1);
    const int wy = static_cast<int>(sy & 0xFFFF);
    for (int x = 0; x < width; ++x) {
      const std::int64_t sx = source(x, in.width, width);
      const int x0 = static_cast<int>(sx >> 16), x1 = std::min(x0 + 1, in.width - 1);
      const int wx = static_cast<int>(sx & 0xFFFF);
      auto at = [&](int xx, int yy, int c) -> std::int64_t {
        return in.rgb[(static_cast<std::size_t>(yy) * in.width + xx) * 3 + c];
      };
      for (int c = 0; c < 3; ++c) {
        const std::int64_t top = at(x0, y0, c) * (65536 - wx) + at(x1, y0, c) * wx;
        const std::int64_t bottom = at(x0, y1, c) * (65536 - wx) + at(x1, y1, c) * wx;
        const std::int64_t v = (top * (65536 - wy) + bottom * wy + (std::int64_t{1} << 31)) >> 32;
        out.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = static_cast<std::uint8_t>(v);
      }
    }
  }
  return out;
}

}  // namespace

int sharp_factor(int native, int target) { return native > 0 ? std::max(1, target / native) : 1; }

Rect letterbox_4_3(int width, int height) {
  Rect r;
  r.w = std::min(width, height * 4 / 3);
  r.h = std::min(height, width * 3 / 4);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

Image scale_4_3(const Image& native, int width, int height) {
  if (native.width <= 0 || native.height <= 0 || width <= 0 || height <= 0) return Image{};
  Image sharp = nearest(native, sharp_factor(native.width, width), sharp_factor(native.height, height));
  if (sharp.width == width && sharp.height == height) return sharp;
  return bilinear(sharp, width, height);
}

}  // namespace display
