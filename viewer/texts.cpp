// SPDX-License-Identifier: GPL-3.0-or-later
// The frame line's time as M:SS.t, the on-screen line, and screenshot names by frame.
#include "viewer/texts.h"

#include <cmath>
#include <cstdio>

#include "pc/machine.h"

namespace viewer {

std::string time_text(std::uint64_t frame) {
  // Rounded to tenths before the minutes are split off, so 119.97 s is 2:00.0, not 1:60.0.
  const long long tenths = std::llround(static_cast<double>(pc::retrace_time(frame)) * 10 / pc::kTicksPerSecond);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string frame_line(std::uint64_t frame, const std::string& scene, bool paused) {
  return (paused ? "paused \u2014 frame " : "frame ") + std::to_string(frame) + ", " + scene + ", " + time_text(frame);
}

std::string screenshot_name(std::uint64_t frame, int copy) {
  char name[64];
  const auto n = static_cast<unsigned long long>(frame);
  if (copy > 1)
    std::snprintf(name, sizeof name, "varnok64k-%06llu-%d.png", n, copy);
  else
    std::snprintf(name, sizeof name, "varnok64k-%06llu.png", n);
  return name;
}

}  // namespace viewer
