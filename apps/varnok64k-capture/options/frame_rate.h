// SPDX-License-Identifier: GPL-3.0-or-later
// Which frames a video at a lower frame rate shows: those a screen of that refresh rate would
// show through the players' pacing, or frames dropped evenly.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/pacing.h"

namespace capture {

// Frames come in at the VGA rate; each tick of the output rate shows the latest frame
// whose presentation time is at or before the tick. The first frame is at time 0.
class FrameDropper {
 public:
  // fps 0 keeps every frame.
  explicit FrameDropper(int fps = 0) : fps_(fps) {}
  // Called once per incoming frame, in order.
  bool keep();

 private:
  int fps_;
  std::uint64_t frame_ = 0;  // incoming frames so far
  std::uint64_t tick_ = 0;   // next output tick
};

// The frames a screen refreshing fps times a second shows of frames that come at the VGA's rate,
// chosen by the players' pacer, so that a picture shown for one retrace only (a flash) is kept.
// Frames arrive as in the players, the i-th at (i + 1) retraces, and the screen refreshes every
// 1 / fps from its first refresh, which comes once the pacer's queue is nearly full: so the
// choice is the players' (on a screen of that phase) once their queue has filled, and video
// frame k, at k / fps, shows a frame whose time is within about one refresh of k / fps. The
// first refresh is at three retraces and a half refresh: where the pacer's delay, a few frames,
// puts the video's frames as early as late.
class PacedRate {
 public:
  explicit PacedRate(int fps);

  // What one video frame shows.
  struct Shown {
    std::uint64_t number;  // the show's frame
    viewer::Picture picture;
  };
  // The next frame in order and its picture (a picture equal to the one before may be the same
  // object); the video frames due before it arrives are appended to `due`.
  void arrived(const viewer::PacedFrame& frame, std::vector<Shown>& due);
  // After the last frame: the video frames until every frame waiting is shown.
  void end(std::vector<Shown>& due);

  // The time of the first refresh, in dot clocks x fps.
  std::int64_t lead() const { return lead_; }

 private:
  void refresh(std::vector<Shown>& due);

  std::uint64_t fps_;
  std::int64_t lead_;
  viewer::Pacer pacer_;
  std::uint64_t arrived_ = 0;    // frames so far
  std::uint64_t refreshes_ = 0;  // so far
};

}  // namespace capture
