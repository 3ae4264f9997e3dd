// SPDX-License-Identifier: GPL-3.0-or-later
// A moment of the show as a person writes it (the player's --start, the page's #t=): a scene's
// name in any case, a frame number, or a time as M:SS, H:MM:SS (each with tenths or finer if
// wished) or N seconds followed by "s" (83.5s, .5s).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace viewer {

struct Moment {
  std::uint64_t frame = 0;
  std::string scene;  // when set, the scene's first frame; the name is checked against the show later
};

// None when the text is none of these forms, or a time of 100 hours or more (the show lasts
// two and a quarter minutes). A time is the frame on screen at that moment.
std::optional<Moment> parse_moment(std::string_view text);

}  // namespace viewer
