// SPDX-License-Identifier: GPL-3.0-or-later
// Counting the luminance changes of the last second, and keeping the picture on screen when
// the next one would make a flash too many.
#include "viewer/gentle_flashes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace viewer {

namespace {

// y^0.4 = (y^2)^(1/5), by Newton's method from above: the page counts its bytes, and a library
// pow brings kilobytes of tables. Exact to the last bits for y in (0, 1].
double pow_0_4(double y) {
  const double a = y * y;
  double r = 1;
  for (int k = 0; k < 60; ++k) {
    const double r4 = r * r * r * r, next = r - (r * r4 - a) / (5 * r4);
    if (next >= r) break;
    r = next;
  }
  return r;
}

// Linear sRGB of an 8-bit component.
const std::array<double, 256>& linear() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0, y = (c + 0.055) / 1.055;
      t[v] = c <= 0.04045 ? c / 12.92 : y * y * pow_0_4(y);
    }
    return t;
  }();
  return table;
}

void forget_before(std::vector<double>& times, double seconds) {
  times.erase(times.begin(), std::find_if(times.begin(), times.end(), [&](double t) { return t > seconds - 1.0; }));
}

}  // namespace

double relative_luminance(const display::Image& image) {
  const std::size_t pixels = image.rgb.size() / 3;
  if (pixels == 0) return 0;
  const auto& lin = linear();
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &image.rgb[i * 3];
    sum += 0.2126 * lin[p[0]] + 0.7152 * lin[p[1]] + 0.0722 * lin[p[2]];
  }
  return sum / static_cast<double>(pixels);
}

bool Changes::add(double luminance) {
  if (!started_) {
    started_ = true;
    from_ = extreme_ = luminance;
    return false;
  }
  const double along = (luminance - extreme_) * direction_;
  if (direction_ == 0) {
    if (luminance == from_) return false;
    direction_ = luminance > from_ ? 1 : -1;
    extreme_ = luminance;
  } else if (along >= 0) {
    extreme_ = luminance;
  } else if (-along >= kFlashStep) {
    from_ = extreme_;
    extreme_ = luminance;
    direction_ = -direction_;
    counted_ = false;
  }
  if (counted_ || std::abs(extreme_ - from_) < kFlashStep || std::min(from_, extreme_) >= kFlashDarkerBelow)
    return false;
  counted_ = true;
  return true;
}

void FlashCount::add(double seconds, double luminance) {
  if (!changes_.add(luminance)) return;
  forget_before(times_, seconds);
  times_.push_back(seconds);
  worst_changes_ = std::max(worst_changes_, static_cast<int>(times_.size()));
}

bool GentleFlashes::allowed(double seconds) const {
  const auto recent = std::count_if(times_.begin(), times_.end(), [&](double t) { return t > seconds - 1.0; });
  return recent < 2 * kFlashesPerSecond;
}

const display::Image& GentleFlashes::show(const display::Image& frame, double seconds) {
  forget_before(times_, seconds);
  Changes with_frame = changes_;
  if (with_frame.add(relative_luminance(frame))) {
    if (!allowed(seconds)) {
      changes_.add(relative_luminance(shown_));
      return shown_;
    }
    times_.push_back(seconds);
  }
  changes_ = with_frame;
  shown_ = frame;
  return shown_;
}

}  // namespace viewer
