/*
 * Turns a comma-separated list of frames and ranges into inclusive ranges, kept as typed:
 * unsorted, and possibly overlapping. Queries then scan them to tell whether a frame is selected
 * and where the selection ends.
 */
#include "apps/varnok64k-capture/frame_selection.h"

#include <algorithm>
#include <limits>

#include "apps/varnok64k-capture/numbers.h"

namespace capture {

namespace {

// The last of a range without an end. parse_number takes nothing above kOpen - 1, so no typed
// number is mistaken for it and the + 1 in end() cannot overflow.
constexpr std::uint64_t kOpen = std::numeric_limits<std::uint64_t>::max();

bool parse_number(std::string_view s, std::uint64_t& out) {
  const auto n = parse_whole(s, 0, kOpen - 1);
  if (n) out = *n;
  return n.has_value();
}

}  // namespace

std::optional<FrameSelection> FrameSelection::parse(const std::string& text, std::string& error) {
  FrameSelection selection;
  selection.all_ = false;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    // Without a comma the count is npos, so the item is all that remains.
    const std::string_view item = rest.substr(0, comma);
    const std::size_t dash = item.find('-');
    Range range{};
    bool ok;
    if (dash == std::string_view::npos) {
      ok = parse_number(item, range.first);
      range.last = range.first;
    } else if (dash + 1 == item.size()) {
      ok = parse_number(item.substr(0, dash), range.first);
      // "100-" becomes 100 to kOpen, which contains() needs no special case for.
      range.last = kOpen;
    } else {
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

bool FrameSelection::contains(std::uint64_t frame) const {
  if (all_) return true;
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [frame](const Range& r) { return frame >= r.first && frame <= r.last; });
}

// One past the highest selected frame, whatever the order: "10-20,5" gives 21. Nullopt means the
// selection has no end.
std::optional<std::uint64_t> FrameSelection::end() const {
  if (all_) return std::nullopt;
  std::uint64_t last = 0;
  for (const Range& r : ranges_) {
    if (r.last == kOpen) return std::nullopt;
    last = std::max(last, r.last);
  }
  return last + 1;
}

}  // namespace capture
