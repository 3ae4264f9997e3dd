// SPDX-License-Identifier: GPL-3.0-or-later
// The player's command line.
#pragma once

#include <cstdint>
#include <string>

namespace player {

// Where the show starts: a frame, or the first frame of a named scene.
struct StartPoint {
  std::uint64_t frame = 0;
  std::string scene;  // empty: `frame` holds
};

struct Options {
  bool fullscreen = false;
  bool native_refresh = false;  // fullscreen in a mode of the VGA's rate or a multiple of it
  int scale = 0;                // window of scale x 320x240; 0: fit the desktop
  StartPoint start;
  std::string screenshots = ".";
};

// What the command line asks for. Help and version are printed by parse itself, errors
// too (one line on standard error).
enum class Parsed { Run, Done, Error };
Parsed parse(int argc, char** argv, Options& options);

// "1234" (a frame), "1:23.5" or "83.5s" (a time), or a scene's name; false when it is none
// of these. The name is checked later, against the show.
bool parse_start(const std::string& text, StartPoint& out);

}  // namespace player
