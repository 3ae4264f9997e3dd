// SPDX-License-Identifier: GPL-3.0-or-later
// How many frames an ffmpeg run has put into its output so far, as ffmpeg itself tells it in
// the reports it writes a few times a second (-progress).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

// From the text of the reports: the frames of the last whole report (one ended by its
// "progress=" line), 0 before the first. While encoding goes on, a report's frame count is of
// frames handed to the encoder, which may hold some back: no more are counted than the
// output's time (out_time_us, the last frame written) covers at `per` / `every` frames a
// second. A report of the end counts every frame.
std::uint64_t reported_frames(std::string_view reports, long long per, long long every);

class EncoderProgress {
 public:
  // The reports go to this file.
  explicit EncoderProgress(std::string path, long long per, long long every)
      : path_(std::move(path)), per_(per), every_(every) {}
  // What tells ffmpeg to write them, to go before its output's name.
  std::vector<std::string> arguments() const;
  // Frames in the output at the last report read now; never fewer than the last time.
  std::uint64_t frames();
  void remove() const noexcept;

 private:
  std::string path_;
  long long per_, every_;
  std::uint64_t frames_ = 0;
};

}  // namespace capture
