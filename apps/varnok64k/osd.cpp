// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k/osd.h"

#include <algorithm>

#include "pc/rom_data.h"

namespace player {

namespace {

constexpr int kMargin = 4;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kBox = 0xB0000000u;

}  // namespace

OsdPicture draw_line(const std::string& text) {
  OsdPicture p;
  p.width = static_cast<int>(text.size()) * 8 + 2 * kMargin;
  p.height = 16 + 2 * kMargin;
  p.argb.assign(static_cast<std::size_t>(p.width) * p.height, kBox);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph = &pc::kFont8x16[static_cast<std::uint8_t>(text[i]) * 16];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        if (glyph[y] & (0x80 >> x))
          p.argb[static_cast<std::size_t>(kMargin + y) * p.width + kMargin + i * 8 + x] = kInk;
  }
  return p;
}

void Osd::say(const std::string& text, Clock::time_point now) {
  picture_ = draw_line(text);
  since_ = now;
  ++serial_;
}

int Osd::alpha(Clock::time_point now) const {
  using namespace std::chrono_literals;
  if (picture_.width == 0) return 0;
  const auto left = since_ + 2500ms - now;
  if (left <= 0ms) return 0;
  if (left >= 500ms) return 255;
  return static_cast<int>(255 * std::chrono::duration<double>(left) / 500ms);
}

}  // namespace player
