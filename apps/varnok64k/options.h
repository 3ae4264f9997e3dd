// SPDX-License-Identifier: GPL-3.0-or-later
// The player's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/realtime_host.h"

namespace player {

struct Options {
  bool fullscreen = false;
  bool native_refresh = false;                // fullscreen in a mode of the VGA's rate or a multiple of it
  bool gentle_flashes = false;                // at most three flashes a second reach the window
  int scale = 0;                              // window of scale x 320x240; 0: fit the desktop
  viewer::Target start;                       // where the show starts
  std::optional<std::uint64_t> key_at_frame;  // the show's key, from that frame on
  bool paused = false;                        // start paused (at --start's moment when given)
  bool quit_at_end = false;                   // end when the show does, instead of staying on its closing screen
  bool loop = false;                          // the whole show, again and again
  bool pc_keys = false;                       // every key the command table does not use is the show's
  std::string screenshots = ".";
};

// What the command line asks for. Help and version are printed by parse itself, errors
// too (one line on standard error); WriteFailed: the help or version could not be written.
enum class Parsed { Run, Done, Error, WriteFailed };
Parsed parse(int argc, char** argv, Options& options);

}  // namespace player
