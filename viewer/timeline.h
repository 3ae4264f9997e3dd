// SPDX-License-Identifier: GPL-3.0-or-later
// A run's timeline: where each of its scenes begins and its last frame, numbered as the capture
// tool numbers them, found by running the show on a clock that never waits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/process.h"
#include "viewer/show.h"

namespace viewer {

struct SceneMark {
  std::uint64_t frame = 0;  // the scene's first
  std::string scene;
  bool operator==(const SceneMark&) const = default;
};

// What a timeline spans: frames 0 to `last`, and where each scene begins.
struct Timeline {
  std::vector<SceneMark> scenes;
  std::uint64_t last = 0;
  bool operator==(const Timeline&) const = default;
};

// The show run whole with these options (a key's moment among them), before any other run of it:
// the show's globals are one set.
Timeline timeline_of(Show& show, const pc::RunOptions& options = {});

}  // namespace viewer
