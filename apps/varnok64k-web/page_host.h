// SPDX-License-Identifier: GPL-3.0-or-later
// The show's side of the page: each wait that ends on a retrace yields to the page until that
// moment on the page's clock (paused, slower or faster as the viewer asks), a seek runs the show
// without waiting up to its frame, and the frames wait in the viewer's pacing queue for the page
// to draw, so that none shown for a retrace alone is lost at a refresh below 70 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "pc/frame_copy.h"
#include "pc/machine.h"
#include "viewer/gentle_flashes.h"
#include "viewer/pacing.h"

namespace web {

// A picture for the page's canvas, laid out as the page's script reads it.
struct Picture {
  std::int32_t width;
  std::int32_t height;
  const std::uint8_t* rgba;
};

class PageHost : public pc::Host {
 public:
  // A new run, from frame 0 or (after seek) from a kept state: its clock starts with the first
  // frame it shows at the page's present moment.
  void restart();
  pc::Ticks catch_up(pc::Ticks now) override;
  void wait_until(pc::Ticks t) override;
  void frame(const pc::FrameView& view) override;

  // The show's clock stops and goes on where it stopped; the frame shown stays.
  void pause(bool paused);
  bool paused() const { return paused_; }
  // 1 is real time; the show's frames are the same at any speed.
  void set_speed(double speed);
  // The show runs without waiting until `frame` is shown, then goes on in real time (or stays
  // there, paused).
  void seek(std::uint64_t frame);
  // The frame a seek is making for, or the newest frame made.
  std::uint64_t target() const { return fast_ ? target_ : number_; }

  // The show is over: what the PC shows now (the closing console) stays on the page, its
  // cursor blinking on the page's clock as keep_time is called.
  void finish();
  void keep_time();
  // At a refresh of the page: the frame to draw now, or nullptr when the canvas is up to date.
  const Picture* refresh();
  // The frame last taken at the size the window player saves it: 4:3, about 1440 across.
  const Picture* screenshot();
  // The number of the frame last drawn. Frames count those the show made, as the capture tool
  // numbers them: a retrace the page was too late for is no frame, so frame N here is the capture
  // tool's frame N, text-mode cursor included.
  std::uint64_t shown_frame() const { return shown_; }
  const char* shown_scene() const { return shown_scene_.c_str(); }
  // The retraces the page was too late for, in this run.
  std::uint64_t skipped() const { return skipped_; }
  // Pictures reach the canvas with at most three flashes a second (never the screenshots).
  void gentle(bool on) { gentle_on_ = on; }

 private:
  pc::Ticks emulated_now() const;  // the show's time that the page's clock stands for
  void anchor(pc::Ticks emulated);
  void queue(const pc::FrameView& view);
  const Picture* picture(const display::Image& image);

  double anchor_ms_ = 0;
  pc::Ticks anchor_ticks_ = 0;
  double speed_ = 1;
  bool paused_ = false, fast_ = false, gentle_on_ = false;
  std::uint64_t target_ = 0;
  std::uint64_t number_ = 0, shown_ = 0;
  std::uint64_t skipped_ = 0;
  std::string shown_scene_;
  std::shared_ptr<pc::FrameCopy> newest_;  // numbered as on the page
  viewer::Picture newest_picture_;
  viewer::Pacer pacer_;

  viewer::GentleFlashes gentle_;
  std::vector<std::uint8_t> rgba_;
  Picture picture_{};
};

}  // namespace web
