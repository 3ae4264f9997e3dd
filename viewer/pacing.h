// SPDX-License-Identifier: GPL-3.0-or-later
// Which frames to present when the screen refreshes slower than the VGA's 70 Hz. Frames wait in
// one short queue; when it is full, the one whose loss the viewer would notice least is left out,
// so that a picture shown for one retrace only (a white flash, even two of them a frame apart)
// always reaches the screen, a few milliseconds late at most.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/display.h"
#include "pc/frame_copy.h"

namespace viewer {

using Picture = std::shared_ptr<const display::Image>;

// A frame as the show made it and its picture, both shared: a picture equal to the one before
// may be the same object.
struct PacedFrame {
  std::shared_ptr<const pc::FrameCopy> frame;
  Picture picture;
  std::uint64_t number() const { return frame ? frame->number : 0; }
};

// How far apart two pictures are: the sum of their bytes' differences; pictures of two sizes
// are as far apart as can be.
std::uint64_t difference(const display::Image& a, const display::Image& b);

class Pacer {
 public:
  // Frames waiting, at most; a screen at 60 Hz keeps about three frames (40 ms) behind.
  static constexpr std::size_t kQueue = 4;

  void arrived(PacedFrame frame);
  // At a refresh: the picture to present now, or nullptr when no frame waits or the next one
  // looks as the screen does. shown() is the frame due now either way.
  Picture refresh();
  // Frames of a show that was left (a seek) are dropped.
  void clear() { queue_.clear(); }
  // Only the newest frame still waits: the picture catches up at once (a pause).
  void keep_newest();
  bool waiting() const { return !queue_.empty(); }
  const PacedFrame& shown() const { return shown_; }

 private:
  struct Waiting {
    PacedFrame frame;
    std::uint64_t change;  // from the picture before it: the one before in the queue, or shown
  };
  std::uint64_t change(const Picture& from, const Picture& to) const;

  std::vector<Waiting> queue_;  // a few frames: a vector is the smaller code
  PacedFrame shown_;
};

}  // namespace viewer
