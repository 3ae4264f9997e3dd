// SPDX-License-Identifier: GPL-3.0-or-later
// The scenes of the show as one run plays them, each with its first and last frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/options/frame_selection.h"
#include "pc/process.h"

namespace capture {

struct SceneSpan {
  std::string name;
  std::uint64_t first;
  std::uint64_t last;  // inclusive
};

struct SceneMap {
  std::vector<SceneSpan> spans;  // in show order; a scene may appear more than once ("main")
  std::uint64_t frames = 0;      // the run's length
  int status = 0;                // the show's exit status
};

// Plays the show once with nothing written, a fraction of a second, so that the map stays
// true whatever the show becomes. The key options are those of the run to be mapped.
SceneMap map_scenes(const pc::RunOptions& options);

// Adds the frames of every scene named, in any case, to the selection; each list is a name
// or names between commas. Empty, or why not: an empty name, or one no scene of the map has
// (a failing show's map has none, and nothing is added).
std::string select_scenes(const std::vector<std::string>& lists, const SceneMap& map, FrameSelection& selection);

// Warnings for the numbers of a run that lie past the end of the show the map holds: an
// --until-frame the show never reaches, a key that never arrives.
std::vector<std::string> numbers_past_the_end(const SceneMap& map, std::optional<std::uint64_t> until_frame,
                                              const pc::RunOptions& options);

// The --list-scenes table: name, first and last frame, length in frames and seconds.
std::string describe(const SceneMap& map);

}  // namespace capture
