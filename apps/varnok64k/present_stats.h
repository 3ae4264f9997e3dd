// SPDX-License-Identifier: GPL-3.0-or-later
// Figures about the presented frames, printed on request for measuring the player.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "viewer/realtime_host.h"

namespace player {

using viewer::Clock;

class PresentStats {
 public:
  explicit PresentStats(Clock::time_point started) : started_(started) {}
  void presented(Clock::time_point t);
  // A seek took this long, from the key to its frame in the window.
  void seeked(Clock::duration took) { seek_ms_.push_back(std::chrono::duration<double, std::milli>(took).count()); }
  // One line on standard error: the emulated length, the first present, the intervals.
  void print(std::uint64_t emulated_ticks, std::chrono::nanoseconds refresh, const char* renderer) const;

 private:
  Clock::time_point started_, first_{}, last_{};
  std::uint64_t count_ = 0;
  double sum_ms_ = 0, sum_sq_ms_ = 0, min_ms_ = 0, max_ms_ = 0;
  std::vector<double> seek_ms_;
};

}  // namespace player
