// SPDX-License-Identifier: GPL-3.0-or-later
// Gentle flashes: what reaches a screen holds at most three general flashes in any second, measured
// as a flash-safety check measures them on the whole screen's relative luminance. For display only:
// screenshots, captures and traces keep the show's own frames.
#pragma once

#include <cstddef>
#include <vector>

#include "display/display.h"

namespace viewer {

// A general flash is a pair of opposing changes of at least a tenth of the maximum relative
// luminance, where the darker picture is below 0.8.
inline constexpr double kFlashStep = 0.1;
inline constexpr double kFlashDarkerBelow = 0.8;
inline constexpr int kFlashesPerSecond = 3;

// The picture's relative luminance, 0 (black) to 1 (white): the mean over its pixels of
// 0.2126 R + 0.7152 G + 0.0722 B on linear sRGB components.
double relative_luminance(const display::Image& image);

// The changes of a luminance sequence. A change runs one way while the luminance goes on that way
// or turns back by less than a step; it counts once it spans a step with its darker end below 0.8.
class Changes {
 public:
  // Takes the next value; true when it makes the running change count.
  bool add(double luminance);

 private:
  bool started_ = false;
  int direction_ = 0;  // +1 brighter, -1 darker, 0 none yet
  double from_ = 0, extreme_ = 0;
  bool counted_ = false;
};

// Counts the flashes of a sequence of pictures' luminances given with their times in seconds.
class FlashCount {
 public:
  void add(double seconds, double luminance);
  // The most flashes in any one second so far: half the changes counted in it.
  int worst_second() const { return worst_changes_ / 2; }

 private:
  Changes changes_;
  std::vector<double> times_;  // of the changes within the last second
  int worst_changes_ = 0;
};

// Passes each picture on unless it would make more than three flashes in the second before it;
// then the picture shown last stays (a flash of one frame is held over; the page counts its bytes,
// and a blend towards the new picture cost a fifth of a kilobyte more).
class GentleFlashes {
 public:
  // The picture to show for `frame`, presented at `seconds` (a clock that only goes on).
  const display::Image& show(const display::Image& frame, double seconds);

 private:
  bool allowed(double seconds) const;

  Changes changes_;
  std::vector<double> times_;  // of the changes shown within the last second
  display::Image shown_;
};

}  // namespace viewer
