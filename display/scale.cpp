#include <algorithm>
#include <cstdint>
#include <vector>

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

// Bilinear in 16.16 fixed point, so every build gives the same bytes. The taps of each column
// and row are worked out once.
Image bilinear(const Image& in, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  struct Tap {
    int near, far;  // source positions (bytes for columns, rows for rows)
    std::int64_t weight;  // of far, 0 to 65535
  };
  auto taps = [](int to, int from, int scale) {
    std::vector<Tap> t(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
      std::int64_t s = ((2 * static_cast<std::int64_t>(i) + 1) * from * 65536) / (2 * to) - 32768;
      s = std::clamp<std::int64_t>(s, 0, static_cast<std::int64_t>(from - 1) * 65536);
      const int p = static_cast<int>(s >> 16);
      t[i] = {p * scale, std::min(p + 1, from - 1) * scale, s & 0xFFFF};
    }
    return t;
  };
  const std::vector<Tap> columns = taps(width, in.width, 3);
  const std::vector<Tap> rows = taps(height, in.height, 1);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* top_row = &in.rgb[static_cast<std::size_t>(rows[y].near) * in.width * 3];
    const std::uint8_t* bottom_row = &in.rgb[static_cast<std::size_t>(rows[y].far) * in.width * 3];
    const std::int64_t wy = rows[y].weight;
    std::uint8_t* dst = &out.rgb[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      const Tap& tx = columns[x];
      for (int c = 0; c < 3; ++c, ++dst) {
        const std::int64_t top = top_row[tx.near + c] * (65536 - tx.weight) + top_row[tx.far + c] * tx.weight;
        const std::int64_t bottom = bottom_row[tx.near + c] * (65536 - tx.weight) + bottom_row[tx.far + c] * tx.weight;
        *dst = static_cast<std::uint8_t>((top * (65536 - wy) + bottom * wy + (std::int64_t{1} << 31)) >> 32);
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
