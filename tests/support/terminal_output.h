// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal player's bytes show of its drawing, for tests that wait until it has drawn.
#pragma once

#include <string>

namespace testing_support {

// How many times `what` is in `bytes`, from `from` on.
inline int count_of(const std::string& bytes, const std::string& what, std::size_t from = 0) {
  int n = 0;
  for (std::size_t at = bytes.find(what, from); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}

// Whether a frame has gone out since `from`: the player clears the screen as it takes the
// terminal, and again as the first frame after that sets up its kind of picture.
inline bool frame_drawn(const std::string& out, std::size_t from = 0) { return count_of(out, "\x1b[2J", from) >= 2; }

}  // namespace testing_support
