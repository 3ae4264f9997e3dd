// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen line: what a viewer's key did, drawn by the window over the picture (never
// into a frame), in the VGA's own 8x16 font, fading after about two seconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace player {

struct OsdPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // light text on a half-dark box
};

// The line in code page 437, one 8x16 glyph per byte.
OsdPicture draw_line(const std::string& text);

class Osd {
 public:
  using Clock = std::chrono::steady_clock;
  void say(const std::string& text, Clock::time_point now);
  // 255 for two seconds after say(), then fading to 0 over half a second.
  int alpha(Clock::time_point now) const;
  const OsdPicture& picture() const { return picture_; }
  // Changes whenever the line does, so a window knows when to draw it afresh.
  unsigned serial() const { return serial_; }

 private:
  OsdPicture picture_;
  Clock::time_point since_;
  unsigned serial_ = 0;
};

}  // namespace player
