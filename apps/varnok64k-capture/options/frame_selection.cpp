// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing frame lists into ranges, and asking which frames they hold and how many.
#include "apps/varnok64k-capture/options/frame_selection.h"

#include <algorithm>
#include <limits>

#include "apps/varnok64k-capture/options/numbers.h"

namespace capture {

namespace {

// Marks a range without an end. Frame numbers in a list stop one below it, so a typed number is
// never taken for the mark.
constexpr std::uint64_t kOpen = std::numeric_limits<std::uint64_t>::max();

// Leaves out untouched on failure. The upper bound also lets end() add one without wrapping to 0.
bool parse_number(std::string_view s, std::uint64_t& out) {
  const auto n = parse_whole(s, 0, kOpen - 1);
  if (n) out = *n;
  return n.has_value();
}

}  // namespace

FrameSelection FrameSelection::none() {
  FrameSelection selection;
  selection.all_ = false;
  return selection;
}

std::optional<FrameSelection> FrameSelection::parse(const std::string& text, std::string& error) {
  FrameSelection selection = none();
  std::string_view rest = text;
  // Runs at least once, so an empty text, like a doubled or trailing comma, yields an empty item,
  // which is refused. The list 5,10-12,20- becomes 5 to 5, 10 to 12, and 20 to kOpen.
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const std::size_t dash = item.find('-');
    Range range{};
    bool ok;
    if (dash == std::string_view::npos) {
      ok = parse_number(item, range.first);
      range.last = range.first;
    } else if (dash + 1 == item.size()) {
      // A lone dash lands here and fails on the empty number before it.
      ok = parse_number(item.substr(0, dash), range.first);
      range.last = kOpen;
    } else {
      // Splits at the first dash: -5 fails on its empty first number, and 1-2-3 fails because 2-3
      // is no number.
      ok = parse_number(item.substr(0, dash), range.first) && parse_number(item.substr(dash + 1), range.last) &&
           range.first <= range.last;
    }
    if (!ok) {
      // Built piecewise: GCC 12 misreports a restrict overlap in the concatenation chain.
      error.assign(1, '\'');
      error.append(item);
      error.append("' is not a frame, a range A-B with A <= B, or A-");
      return std::nullopt;
    }
    selection.ranges_.push_back(range);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return selection;
}

void FrameSelection::add(std::uint64_t first, std::uint64_t last) {
  // A selection of every frame has nothing to gain, so the range is dropped.
  if (!all_) ranges_.push_back({first, last});
}

bool FrameSelection::contains(std::uint64_t frame) const {
  if (all_) return true;
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [frame](const Range& r) { return frame >= r.first && frame <= r.last; });
}

std::optional<std::uint64_t> FrameSelection::end() const {
  if (all_) return std::nullopt;
  std::uint64_t last = 0;
  for (const Range& r : ranges_) {
    if (r.last == kOpen) return std::nullopt;
    last = std::max(last, r.last);
  }
  return last + 1;
}

std::uint64_t FrameSelection::first() const {
  if (all_) return 0;
  // Stays kOpen when there are no ranges.
  std::uint64_t first = kOpen;
  for (const Range& r : ranges_) first = std::min(first, r.first);
  return first;
}

std::uint64_t FrameSelection::count(std::uint64_t frames) const {
  // Returning early for 0 frames keeps frames - 1 below from wrapping.
  if (all_ || frames == 0) return frames;
  // Ranges may overlap: count each frame once, through the ranges in order of their start.
  std::vector<Range> sorted = ranges_;
  std::sort(sorted.begin(), sorted.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  std::uint64_t count = 0, next = 0;  // next: the first frame not yet counted
  for (const Range& r : sorted) {
    // With 8 frames and the ranges 0-6 and 5-9, the first counts 7 and sets next to 7; the second
    // is cut to 7-7 and adds 1, giving 8.
    const std::uint64_t from = std::max(r.first, next);
    const std::uint64_t to = std::min(r.last, frames - 1);  // inclusive
    if (from > to) continue;
    count += to - from + 1;
    next = to + 1;
  }
  return count;
}

}  // namespace capture
