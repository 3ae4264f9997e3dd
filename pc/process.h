// SPDX-License-Identifier: GPL-3.0-or-later
// The show's entry and end, and the name of the scene that a frame belongs to.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/machine.h"

namespace pc {

// Ends the show with that status.
[[noreturn]] void exit(int status);

struct RunOptions {
  int failing_allocation = 0;                 // the k-th allocation fails; 0 none
  Ticks key_at = kNever;                      // a key arrives then
  std::optional<std::uint64_t> key_at_frame;  // or as that frame is shown
};

// What a frontend needs once the show is over.
struct RunResult {
  int status;                                 // the show's exit status; 0 for a normal end or a Stop
  std::array<std::uint8_t, kTextBytes> text;  // the console's last text screen
  int cursor_col, cursor_row;                 // 1-based
  Ticks time;                                 // the emulated time reached
  std::array<std::uint8_t, kDacBytes> dac;    // the palette then, for the last screen's colours
};

// Runs the show on a fresh PC against the host.
RunResult run(Host& host, void (*show)(), const RunOptions& options = {});

struct KeptMachine;
// Runs go_on on the machine as kept, against the host, as run() runs a show. A key of the options
// that comes before the kept time is taken as waiting already.
RunResult run_from(Host& host, const KeptMachine& kept, void (*go_on)(), const RunOptions& options = {});

// Names the frames produced while it lives; the innermost label wins.
class SceneLabel {
 public:
  explicit SceneLabel(const char* name) { machine().scenes.push_back(name); }
  ~SceneLabel() { machine().scenes.pop_back(); }
  SceneLabel(const SceneLabel&) = delete;
  SceneLabel& operator=(const SceneLabel&) = delete;
};

}  // namespace pc
