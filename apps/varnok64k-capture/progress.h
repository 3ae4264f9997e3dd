// SPDX-License-Identifier: GPL-3.0-or-later
// A progress line on standard error, rewritten in place, only when that is a terminal and
// no output shares it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "pc/machine.h"

namespace capture {

class Progress {
 public:
  // total: frames to count, when known. stdout_written: an output goes to standard output,
  // which may be the same terminal.
  Progress(std::optional<std::uint64_t> total, bool stdout_written);
  // Whether a line is drawn at all.
  static bool shown(bool stdout_written);
  // Ends a line left open, so that an error stands on its own.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // Each frame the show shows, counted or not; redraws a few times a second at most.
  void frame(const pc::FrameView& view, bool counted);
  // Leaves the last state on its own line, even after a run too short for any other.
  void finish();

 private:
  void draw();

  bool enabled_;
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point start_, next_draw_;
  std::uint64_t counted_ = 0;
  pc::Ticks shown_ = 0;    // emulated time covered
  std::size_t width_ = 0;  // of the line on screen; 0 when none is open
};

}  // namespace capture
