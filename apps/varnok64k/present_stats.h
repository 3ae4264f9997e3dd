// Figures about the presented frames, printed on request for measuring the player.
#pragma once

#include <chrono>
#include <cstdint>

#include "apps/varnok64k/window_host.h"

namespace player {

class PresentStats {
 public:
  explicit PresentStats(Clock::time_point started) : started_(started) {}
  void presented(Clock::time_point t);
  // One line on standard error: the emulated length, the first present, the intervals.
  void print(std::uint64_t emulated_ticks, std::chrono::nanoseconds refresh, const char* renderer) const;

 private:
  Clock::time_point started_, first_{}, last_{};
  std::uint64_t count_ = 0;
  double sum_ms_ = 0, sum_sq_ms_ = 0, min_ms_ = 0, max_ms_ = 0;
};

}  // namespace player
