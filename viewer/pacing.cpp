// SPDX-License-Identifier: GPL-3.0-or-later
// The pacing queue: which frame is left out when it overflows, and what each refresh shows.
#include "viewer/pacing.h"

#include <algorithm>
#include <limits>

namespace viewer {

std::uint64_t Pacer::change(const Picture& from, const Picture& to) const {
  if (from == to) return 0;
  if (!from) return std::numeric_limits<std::uint64_t>::max();
  return difference(*from, *to);
}

void Pacer::arrived(PacedFrame frame) {
  const std::uint64_t c = change(queue_.empty() ? shown_.picture : queue_.back().frame.picture, frame.picture);
  queue_.push_back({std::move(frame), c});
  if (queue_.size() <= kQueue) return;
  // Leave out the frame whose absence takes the least change from the screen: what goes from
  // its predecessor through it to its successor beyond what goes from the one straight to the
  // other. A frame on the way of a motion loses little, a flash all it has. Never the newest,
  // whose successor is still to come.
  constexpr std::uint64_t kFar = std::numeric_limits<std::uint64_t>::max() / 4;
  const auto before = [&](std::size_t i) -> const Picture& {
    return i == 0 ? shown_.picture : queue_[i - 1].frame.picture;
  };
  std::size_t drop = 0;
  std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t i = 0; i + 1 < queue_.size(); ++i) {
    const std::uint64_t in = std::min(queue_[i].change, kFar), out = std::min(queue_[i + 1].change, kFar);
    const std::uint64_t across = std::min(change(before(i), queue_[i + 1].frame.picture), kFar);
    const std::uint64_t loss = in + out - std::min(across, in + out);
    if (loss < least) drop = i, least = loss;
  }
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(drop));
  queue_[drop].change = change(before(drop), queue_[drop].frame.picture);
}

void Pacer::keep_newest() {
  if (queue_.size() < 2) return;
  Waiting newest = std::move(queue_.back());
  queue_.clear();
  newest.change = change(shown_.picture, newest.frame.picture);
  queue_.push_back(std::move(newest));
}

Picture Pacer::refresh() {
  if (queue_.empty()) return nullptr;
  Waiting next = std::move(queue_.front());
  queue_.erase(queue_.begin());
  shown_ = std::move(next.frame);
  return next.change == 0 ? nullptr : shown_.picture;
}

}  // namespace viewer
