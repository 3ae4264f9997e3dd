#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/display.h"

namespace display {

namespace {

// Sharp scaling: nearest-neighbour to the integer multiple fx, fy, then bilinear in 16.16 fixed
// point to the target, so every build gives the same bytes. Both steps are done at once from
// the native picture: a tap of the sharp picture is a native pixel, and the two taps of a column
// or a row fall on one native pixel except at the edges of the native pixels. There the sums
// are formed whole; elsewhere they reduce to a rounded row, copied to every output row of it.
struct Tap {
  int near, far;         // native positions (bytes for columns, rows for rows)
  std::uint32_t weight;  // of far, 0 to 65535
};

std::vector<Tap> taps(int to, int sharp, int factor, int scale) {
  std::vector<Tap> t(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    std::int64_t s = ((2 * static_cast<std::int64_t>(i) + 1) * sharp * 65536) / (2 * to) - 32768;
    s = std::clamp<std::int64_t>(s, 0, static_cast<std::int64_t>(sharp - 1) * 65536);
    const int p = static_cast<int>(s >> 16);
    t[i] = {p / factor * scale, std::min(p + 1, sharp - 1) / factor * scale, static_cast<std::uint32_t>(s & 0xFFFF)};
  }
  return t;
}

class Scaler {
 public:
  Scaler(const Image& in, int width, int height)
      : in_(in),
        columns_(taps(width, in.width * sharp_factor(in.width, width), sharp_factor(in.width, width), 3)),
        rows_(taps(height, in.height * sharp_factor(in.height, height), sharp_factor(in.height, height), 1)),
        bytes_(static_cast<std::size_t>(width) * 3) {
    for (auto& s : sums_) s.row = -1, s.v.resize(bytes_);
  }

  void run(Image& out) {
    const int height = static_cast<int>(rows_.size());
    int copied = -1;  // native row of the output row before, when that was a rounded copy
    for (int y = 0; y < height; ++y) {
      std::uint8_t* dst = &out.rgb[static_cast<std::size_t>(y) * bytes_];
      const Tap& ty = rows_[y];
      if (ty.near == ty.far || ty.weight == 0) {
        if (copied == ty.near) {
          std::copy_n(dst - bytes_, bytes_, dst);
        } else {
          const std::uint32_t* a = across(ty.near);
          for (std::size_t i = 0; i < bytes_; ++i) dst[i] = static_cast<std::uint8_t>((a[i] + 32768) >> 16);
          copied = ty.near;
        }
        continue;
      }
      copied = -1;
      const std::uint32_t* a = across(ty.near);
      const std::uint32_t* b = across(ty.far);
      const std::uint64_t wb = ty.weight, wa = 65536 - wb;
      for (std::size_t i = 0; i < bytes_; ++i)
        dst[i] = static_cast<std::uint8_t>((a[i] * wa + b[i] * wb + (std::uint64_t{1} << 31)) >> 32);
    }
  }

 private:
  // A native row blended across: every output byte's horizontal sum, 65536 times the colour.
  const std::uint32_t* across(int row) {
    for (const auto& s : sums_)
      if (s.row == row) return s.v.data();
    Sums& s = sums_[next_];
    next_ ^= 1;
    s.row = row;
    const std::uint8_t* src = &in_.rgb[static_cast<std::size_t>(row) * in_.width * 3];
    std::uint32_t* v = s.v.data();
    for (const Tap& tx : columns_) {
      const std::uint32_t wf = tx.weight, wn = 65536 - wf;
      for (int c = 0; c < 3; ++c) *v++ = src[tx.near + c] * wn + src[tx.far + c] * wf;
    }
    return s.v.data();
  }

  struct Sums {
    int row;
    std::vector<std::uint32_t> v;
  };
  const Image& in_;
  std::vector<Tap> columns_, rows_;
  std::size_t bytes_;
  Sums sums_[2];
  int next_ = 0;
};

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
  Image out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  Scaler(native, width, height).run(out);
  return out;
}

}  // namespace display
