// SPDX-License-Identifier: GPL-3.0-or-later
// A progress line on standard error, rewritten in place, only when that is a terminal and
// no output shares it. It counts the frames complete in every output, not the frames handed
// to them: a video's encoders tell how far they are.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

  // Each frame the show shows, counted or not.
  void frame(const pc::FrameView& view, bool counted);
  // Whether a line is due: a few times a second at most.
  bool due();
  // The line for the frames complete in every output: those before the show's frame number
  // `complete`.
  void draw(std::uint64_t complete);
  // The line for an output's work after the show: `done` of its `total` frames.
  void draw_stage(const std::string& output, const char* doing, std::uint64_t done, std::uint64_t total);
  // The last line, once every output is complete under its name.
  void finish();

 private:
  void put(std::string text);
  // " (42%, about 3 s left)": the share done and, once the run has lasted long enough for an
  // estimate, the time left at the smoothed rate; "" past the total.
  std::string share(std::uint64_t done, std::uint64_t total);
  // The rate, in frames a second, smoothed over the last few seconds of every stage: the show's
  // frames and then an encoder's go on at about the pace they had, so the estimate carries
  // over. A count that starts again (a join after the encoders) keeps the rate it had.
  void measure(std::uint64_t done);

  bool enabled_;
  std::optional<std::uint64_t> total_;
  std::chrono::steady_clock::time_point start_, next_draw_;
  std::string stage_;
  double rate_ = 0;                        // frames a second, smoothed; 0 until measured
  std::optional<std::uint64_t> measured_;  // the count at the last measure
  std::chrono::steady_clock::time_point measured_at_;
  std::uint64_t counted_ = 0;
  std::vector<std::uint64_t> counted_before_;  // [n]: frames counted among the show's first n
  std::size_t width_ = 0;                      // of the line on screen; 0 when none is open
};

}  // namespace capture
