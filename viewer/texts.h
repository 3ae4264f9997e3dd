// SPDX-License-Identifier: GPL-3.0-or-later
// What the viewer says on the screen, in UTF-8, and the names screenshots are saved under.
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// "m:ss.s" of the moment a frame is shown.
std::string time_text(std::uint64_t frame);
// "m:ss.ss": the first hundredth of a second at which the frame is on screen, so that a moment
// written so is that frame.
std::string moment_text(std::uint64_t frame);
// "frame N, SCENE, m:ss.s"; paused: "paused — frame N, SCENE, m:ss.s".
std::string frame_line(std::uint64_t frame, const std::string& scene, bool paused);
// "varnok64k-000411.png"; from the second copy of a frame on, "varnok64k-000411-2.png" and so on.
std::string screenshot_name(std::uint64_t frame, int copy = 1);

}  // namespace viewer
