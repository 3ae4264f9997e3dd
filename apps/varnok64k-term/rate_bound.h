// SPDX-License-Identifier: GPL-3.0-or-later
// A bound on the bytes a second sent to the terminal (--max-rate), for slow links: after each
// piece the next waits as long as the piece's bytes take at the rate.
#pragma once

#include <chrono>
#include <cstddef>

namespace terminal {

class RateBound {
 public:
  using Clock = std::chrono::steady_clock;

  // At most bytes_per_second on average; 0 for no bound.
  explicit RateBound(double bytes_per_second = 0) : rate_(bytes_per_second) {}

  bool bounded() const { return rate_ > 0; }
  // Whether a piece may go now.
  bool allows(Clock::time_point now) const { return !bounded() || now >= next_; }
  // A piece of `bytes` went at `now`: the next goes once it has taken its time at the rate.
  void sent(std::size_t bytes, Clock::time_point now) {
    if (!bounded()) return;
    const auto start = now > next_ ? now : next_;
    next_ = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bytes / rate_));
  }

 private:
  double rate_;
  Clock::time_point next_{};
};

}  // namespace terminal
