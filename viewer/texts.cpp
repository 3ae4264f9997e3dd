// SPDX-License-Identifier: GPL-3.0-or-later
// The frame line's time as M:SS.t, the on-screen line, and screenshot names by frame.
#include "viewer/texts.h"

#include <cmath>

#include "pc/machine.h"

namespace viewer {

namespace {

// A number in decimal, zero-padded to `width` digits (the page's build has no printf to spare).
std::string padded(unsigned long long n, std::size_t width) {
  const std::string digits = std::to_string(n);
  std::string out(width > digits.size() ? width - digits.size() : 0, '0');
  return out.append(digits);
}

}  // namespace

std::string time_text(std::uint64_t frame) {
  // Rounded to tenths before the minutes are split off, so 119.97 s is 2:00.0, not 1:60.0.
  const long long tenths = std::llround(static_cast<double>(pc::retrace_time(frame)) * 10 / pc::kTicksPerSecond);
  const auto t = static_cast<unsigned long long>(tenths);
  return std::to_string(t / 600) + ":" + padded(t / 10 % 60, 2) + "." + std::to_string(t % 10);
}

std::string moment_text(std::uint64_t frame) {
  // Frame N shows from retrace N + 1 on, for one retrace (14.3 ms): the hundredth rounded up
  // lies within it.
  const pc::Ticks from = pc::retrace_time(frame);
  const auto hundredths = static_cast<unsigned long long>((from * 100 + pc::kTicksPerSecond - 1) / pc::kTicksPerSecond);
  return std::to_string(hundredths / 6000) + ":" + padded(hundredths / 100 % 60, 2) + "." + padded(hundredths % 100, 2);
}

std::string frame_line(std::uint64_t frame, const std::string& scene, bool paused) {
  return (paused ? "paused \u2014 frame " : "frame ") + std::to_string(frame) + ", " + scene + ", " + time_text(frame);
}

std::string screenshot_name(std::uint64_t frame, int copy) {
  std::string name = "varnok64k-";
  name.append(padded(frame, 6));
  if (copy > 1) name.append("-").append(std::to_string(copy));
  return name.append(".png");
}

}  // namespace viewer
