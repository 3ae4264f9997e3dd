// SPDX-License-Identifier: GPL-3.0-or-later
// Sharp 4:3 scaling: nearest-neighbour to an integer multiple, then bilinear in fixed point.
#include "display/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace display {

namespace {

// Sharp scaling: nearest-neighbour to the integer multiple `factor`, then bilinear in 16.16 fixed
// point to the target, so that every build gives the same bytes. The taps from `from` sharp
// pixels (native ones repeated `factor` times) to `to`, given as native positions.
template <typename Tap>
std::vector<Tap> taps(int to, int native, int factor) {
  const int from = native * factor;
  std::vector<Tap> t(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    std::int64_t s = ((2 * static_cast<std::int64_t>(i) + 1) * from * 65536) / (2 * to) - 32768;
    s = std::clamp<std::int64_t>(s, 0, static_cast<std::int64_t>(from - 1) * 65536);
    const int p = static_cast<int>(s >> 16);
    t[i] = {p / factor, std::min(p + 1, from - 1) / factor, static_cast<std::uint32_t>(s & 0xFFFF)};
  }
  return t;
}

struct Xrgb32 {
  static constexpr int kBytes = 4;
  static void put(std::uint8_t* at, std::uint32_t px) { std::memcpy(at, &px, 4); }
};
struct Rgb24 {
  static constexpr int kBytes = 3;
  static void put(std::uint8_t* at, std::uint32_t px) {
    at[0] = static_cast<std::uint8_t>(px >> 16);
    at[1] = static_cast<std::uint8_t>(px >> 8);
    at[2] = static_cast<std::uint8_t>(px);
  }
};

}  // namespace

void PictureScaler::fit(const Image& native, int width, int height) {
  if (native.width == native_w_ && native.height == native_h_ && width == width_ && height == height_) return;
  native_w_ = native.width;
  native_h_ = native.height;
  width_ = width;
  height_ = height;
  columns_ = taps<Tap>(width, native.width, sharp_factor(native.width, width));
  rows_ = taps<Tap>(height, native.height, sharp_factor(native.height, height));
  for (auto& s : stepped_) s.resize(static_cast<std::size_t>(width) * 3);
  whole_columns_ = width == native.width * sharp_factor(native.width, width) &&
                   std::all_of(columns_.begin(), columns_.end(), [](const Tap& t) { return t.weight == 0; });
}

const std::uint32_t* PictureScaler::horizontal(const Image& native, int row, int slot) {
  std::uint32_t* out = stepped_[slot].data();
  if (stepped_row_[slot] == row) return out;
  stepped_row_[slot] = row;
  const std::uint8_t* in = &native.rgb[static_cast<std::size_t>(row) * native.width * 3];
  for (const Tap& t : columns_) {
    const std::uint8_t* a = in + t.near * 3;
    const std::uint8_t* b = in + t.far * 3;
    for (int c = 0; c < 3; ++c) *out++ = a[c] * (65536 - t.weight) + b[c] * t.weight;
  }
  return stepped_[slot].data();
}

// Columns that are whole multiples of the native ones (graphics at 4 x 320 across, say): every
// step is a native pixel times 65536, so a row is made at the native width in 32 bits and
// each of its pixels written `factor` times.
template <class Store>
void PictureScaler::scale_whole_columns(const Image& native, std::uint8_t* out, int pitch) {
  const int factor = width_ / native_w_;
  line_.resize(static_cast<std::size_t>(native_w_));
  std::uint32_t* line = line_.data();
  int made = -1;
  std::uint8_t* previous = nullptr;
  for (int y = 0; y < height_; ++y) {
    const Tap& r = rows_[y];
    std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const std::uint8_t* a = &native.rgb[static_cast<std::size_t>(r.near) * native.width * 3];
    const bool one_row = r.near == r.far || r.weight == 0;
    if (one_row && r.near == made) {
      std::memcpy(dst, previous, static_cast<std::size_t>(width_) * Store::kBytes);
      continue;
    }
    if (one_row) {
      for (int x = 0; x < native_w_; ++x, a += 3) line[x] = std::uint32_t{a[0]} << 16 | std::uint32_t{a[1]} << 8 | a[2];
      made = r.near;
      previous = dst;
    } else {
      // (a * 65536 * (65536 - w) + b * 65536 * w + 2^31) >> 32, divided through by 65536.
      const std::uint8_t* b = &native.rgb[static_cast<std::size_t>(r.far) * native.width * 3];
      const std::uint32_t wt = 65536 - r.weight, wb = r.weight;
      for (int x = 0; x < native_w_; ++x, a += 3, b += 3)
        line[x] = ((a[0] * wt + b[0] * wb + 32768) >> 16) << 16 | ((a[1] * wt + b[1] * wb + 32768) >> 16) << 8 |
                  ((a[2] * wt + b[2] * wb + 32768) >> 16);
      made = -1;
    }
    for (int x = 0; x < native_w_; ++x)
      for (int k = 0; k < factor; ++k, dst += Store::kBytes) Store::put(dst, line[x]);
  }
}

void PictureScaler::scale(const Image& native, int width, int height, std::uint8_t* out, int pitch,
                          PixelLayout layout) {
  if (native.width <= 0 || native.height <= 0 || width <= 0 || height <= 0) return;
  fit(native, width, height);
  if (layout == PixelLayout::kXrgb32)
    scale_as<Xrgb32>(native, out, pitch);
  else
    scale_as<Rgb24>(native, out, pitch);
}

template <class Store>
void PictureScaler::scale_as(const Image& native, std::uint8_t* out, int pitch) {
  if (whole_columns_) return scale_whole_columns<Store>(native, out, pitch);
  stepped_row_[0] = stepped_row_[1] = -1;
  int made = -1;  // the native row that the last row made of one row alone came from
  std::uint8_t* previous = nullptr;
  for (int y = 0; y < height_; ++y) {
    const Tap& r = rows_[y];
    std::uint8_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (r.near == r.far || r.weight == 0) {
      // Both rows the same, or the far one without weight: (h * 65536 + 2^31) >> 32.
      if (r.near == made) {
        std::memcpy(dst, previous, static_cast<std::size_t>(width_) * Store::kBytes);
        continue;
      }
      const std::uint32_t* h = horizontal(native, r.near, r.near & 1);
      for (int x = 0; x < width_; ++x, h += 3, dst += Store::kBytes)
        Store::put(dst, ((h[0] + 32768) >> 16) << 16 | ((h[1] + 32768) >> 16) << 8 | ((h[2] + 32768) >> 16));
      made = r.near;
      previous = out + static_cast<std::ptrdiff_t>(y) * pitch;
      continue;
    }
    const std::uint32_t* top = horizontal(native, r.near, r.near & 1);
    const std::uint32_t* bottom = horizontal(native, r.far, r.far & 1);
    const std::uint64_t wt = 65536 - r.weight, wb = r.weight;
    for (int x = 0; x < width_; ++x, top += 3, bottom += 3, dst += Store::kBytes) {
      std::uint32_t px = 0;
      for (int c = 0; c < 3; ++c)
        px = px << 8 | static_cast<std::uint32_t>((top[c] * wt + bottom[c] * wb + (std::uint64_t{1} << 31)) >> 32);
      Store::put(dst, px);
    }
    made = -1;
  }
}

}  // namespace display
