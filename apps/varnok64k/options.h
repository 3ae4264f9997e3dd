// SPDX-License-Identifier: GPL-3.0-or-later
// The player's command line.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/realtime_host.h"

namespace player {

struct Options {
  bool fullscreen = false;
  bool native_refresh = false;  // fullscreen in a mode of the VGA's rate or a multiple of it
  bool gentle_flashes = false;  // at most three flashes a second reach the window
  int scale = 0;                // window of scale x 320x240; 0: fit the desktop
  viewer::Target start;         // where the show starts
  std::string screenshots = ".";
};

// What the command line asks for. Help and version are printed by parse itself, errors
// too (one line on standard error); WriteFailed: the help or version could not be written.
enum class Parsed { Run, Done, Error, WriteFailed };
Parsed parse(int argc, char** argv, Options& options);

}  // namespace player
