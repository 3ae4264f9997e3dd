// SPDX-License-Identifier: GPL-3.0-or-later
// The show's side of the page: each wait that ends on a retrace yields to the page until
// that moment on the page's clock, and the newest frame is kept for the page to draw.
#pragma once

#include <cstdint>
#include <vector>

#include "display/display.h"
#include "pc/frame_copy.h"
#include "pc/machine.h"

namespace web {

// A picture for the page's canvas, laid out as the page's script reads it.
struct Picture {
  std::int32_t width;
  std::int32_t height;
  const std::uint8_t* rgba;
};

class PageHost : public pc::Host {
 public:
  // A new run: emulated time 0 is now on the page's clock.
  void restart();
  pc::Ticks catch_up(pc::Ticks now) override;
  void wait_until(pc::Ticks t) override;
  void frame(const pc::FrameView& view) override;

  // The show is over: what the PC shows now (the closing console) stays on the page, its
  // cursor blinking on the page's clock as keep_time is called.
  void finish();
  void keep_time();
  // The newest frame, when it is newer than the one taken before; else nullptr.
  const Picture* take_newest();
  // The frame last taken at the size the window player saves it: 4:3, about 1440 across.
  const Picture* screenshot();
  // The number of the frame last taken. Frames count those the show made, as the capture tool
  // numbers them: a retrace the page was too late for is no frame, so frame N here is the capture
  // tool's frame N, text-mode cursor included.
  std::uint64_t shown_frame() const { return shown_; }
  // The retraces the page was too late for, in this run.
  std::uint64_t skipped() const { return skipped_; }

 private:
  pc::FrameView view() const;
  const Picture* picture(const display::Image& image);

  double start_ms_ = 0;
  bool fresh_ = false;
  std::uint64_t number_ = 0, shown_ = 0;
  std::uint64_t skipped_ = 0;
  pc::FrameCopy frame_;  // the newest frame, numbered number_ on the page

  display::Image native_;
  std::vector<std::uint8_t> rgba_;
  Picture picture_{};
};

}  // namespace web
