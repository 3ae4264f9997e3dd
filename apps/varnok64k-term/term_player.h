// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's side of the show: keys in, frames out, on the main thread, while the show runs
// on its own against the viewer's real-time host.
#pragma once

#include <cstdint>
#include <string>

#include "apps/varnok64k-term/graphics.h"
#include "apps/varnok64k-term/output_thread.h"
#include "viewer/playback.h"

namespace terminal {

enum class Ending { Show, User, LostTerminal };

struct PlayerSettings {
  int in_fd = 0, out_fd = 1;
  int wake_fd = -1;   // the read end of the pipe the signals, the output and the show's end write to
  std::string typed;  // keys read before the player began (during the terminal's queries)
  Protocol protocol = Protocol::Symbols;
  Depth depth = Depth::True;
  Charset charset = Charset::Utf8;
  double max_rate = 0;                      // bytes a second at most (--max-rate); 0 for no bound
  std::string* screenshot_error = nullptr;  // why F12's picture was not saved, once it was not
  bool pc_keys = false;                     // every key the command table does not use is the show's
  bool quit_at_end = false;                 // end when the show does, instead of staying on its closing screen
};

// How the run met the wall clock, for VARNOK64K_STATS.
struct PlayStats {
  viewer::Clock::time_point started, first_frame, ended;
  std::uint64_t first_number = 0;  // the first frame shown (after a --start seek, its target)
  std::uint64_t frames_sent = 0;
};

// The byte the show's thread writes to the wake pipe when the show has ended.
constexpr char kShowEnded = 'x';

// Plays until the show ends, the viewer quits, or the terminal is gone.
Ending play(const PlayerSettings& settings, viewer::Playback& playback, Graphics& graphics, OutputThread& output,
            PlayStats& stats);

}  // namespace terminal
