// SPDX-License-Identifier: GPL-3.0-or-later
// Counting presented frames and the spread of the intervals between them.
#include "apps/varnok64k/present_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace player {

namespace {

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

// Keeps running sums instead of every interval. The first present only sets the starting point, so
// n presents give n - 1 intervals.
void PresentStats::presented(Clock::time_point t) {
  if (count_ == 0) {
    first_ = t;
  } else {
    const double ms = seconds(t - last_) * 1000;
    sum_ms_ += ms;
    sum_sq_ms_ += ms * ms;
    // The first interval sets the minimum outright; compared with the initial 0 it would stay 0.
    min_ms_ = count_ == 1 ? ms : std::min(min_ms_, ms);
    max_ms_ = std::max(max_ms_, ms);
  }
  last_ = t;
  ++count_;
}

void PresentStats::print(std::uint64_t emulated_ticks, std::chrono::nanoseconds refresh, const char* renderer) const {
  // With fewer than two presents the divisor is 1, which avoids a division by zero and prints
  // zeros.
  const double n = count_ > 1 ? static_cast<double>(count_ - 1) : 1;
  const double mean = sum_ms_ / n;
  // Mean of the squares less the square of the mean: 10 and 20 ms give 250 - 225 = 25, so 5 ms.
  // Rounding can take the difference just below zero, hence the max.
  const double sd = std::sqrt(std::max(0.0, sum_sq_ms_ / n - mean * mean));
  std::fprintf(stderr,
               "varnok64k: emulated %.3f s; first frame presented %.3f s after start; %llu presents, "
               "interval mean %.3f ms, sd %.3f ms, min %.3f ms, max %.3f ms; refresh %.3f ms, renderer %s\n",
               static_cast<double>(emulated_ticks) / pc::kTicksPerSecond, count_ ? seconds(first_ - started_) : -1.0,
               static_cast<unsigned long long>(count_), mean, sd, min_ms_, max_ms_, refresh.count() / 1e6, renderer);
  if (seek_ms_.empty()) return;
  std::vector<double> ms = seek_ms_;
  std::sort(ms.begin(), ms.end());
  // For an even count this is the upper of the two middle values.
  std::fprintf(stderr, "varnok64k: %zu seeks, median %.1f ms, worst %.1f ms\n", ms.size(), ms[ms.size() / 2],
               ms.back());
}

}  // namespace player
