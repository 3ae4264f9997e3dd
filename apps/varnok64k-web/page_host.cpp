// SPDX-License-Identifier: GPL-3.0-or-later
// The show's waits on the page's clock, its seeks and its pacing of frames to the page.
#include "apps/varnok64k-web/page_host.h"

#include <algorithm>
#include <cmath>

#include "pc/clock.h"

// page.js: the page's clock in milliseconds, and a sleep until a moment of it that returns to
// the page meanwhile (the module is built with Asyncify, which unwinds the show's stack). A sleep
// until infinity lasts until the page wakes the show.
extern "C" __attribute__((import_module("page"), import_name("now"))) double page_clock();
extern "C" __attribute__((import_module("page"), import_name("sleep_until"))) void page_sleep(double until_ms);

namespace web {

void PageHost::restart() {
  fast_ = true;  // up to the target, or the first frame: then the clock starts
  pacer_.clear();
  number_ = shown_ = 0;
  skipped_ = 0;
}

pc::Ticks PageHost::emulated_now() const {
  if (paused_) return anchor_ticks_;
  const double elapsed = std::max(0.0, page_clock() - anchor_ms_) * pc::kTicksPerMs * speed_;
  return anchor_ticks_ + static_cast<pc::Ticks>(elapsed);
}

void PageHost::anchor(pc::Ticks emulated) {
  anchor_ticks_ = emulated;
  anchor_ms_ = page_clock();
}

void PageHost::pause(bool paused) {
  if (paused == paused_) return;
  anchor(emulated_now());
  paused_ = paused;
  // The picture catches up with the show at once.
  if (paused) pacer_.keep_newest();
}

void PageHost::set_speed(double speed) {
  anchor(emulated_now());
  speed_ = speed;
}

void PageHost::seek(std::uint64_t frame) {
  target_ = frame;
  fast_ = true;
  pacer_.clear();
}

pc::Ticks PageHost::catch_up(pc::Ticks now) {
  if (fast_) return now;
  const pc::Ticks from = pc::skip_late_retraces(now, emulated_now());
  skipped_ += (from - now) / pc::kTicksPerRetrace;
  return from;
}

void PageHost::wait_until(pc::Ticks t) {
  // Only a retrace shows anything: a wait that ends between two returns at once, and the
  // page's timers never have to keep a millisecond (they cannot be trusted to).
  if (t % pc::kTicksPerRetrace != 0) return;
  while (!fast_ && emulated_now() < t) {
    const double ms = static_cast<double>(t - anchor_ticks_) / (pc::kTicksPerMs * speed_);
    page_sleep(paused_ ? INFINITY : anchor_ms_ + ms);
  }
}

void PageHost::frame(const pc::FrameView& view) {
  number_ = view.number - skipped_;
  if (fast_) {
    if (number_ < target_) return;
    fast_ = false;
    anchor(view.time);
  }
  queue(view);
}

// A frame as the page numbers it. Its picture is the one before when the display state is the
// same (the text cursor in the same phase): most text-mode frames are, and then neither a picture
// nor a comparison of two is made.
void PageHost::queue(const pc::FrameView& view) {
  pc::FrameView numbered = view;
  numbered.number = number_;
  numbered.time = pc::retrace_time(number_);
  auto copy = std::make_shared<pc::FrameCopy>(numbered);
  const auto phase = [](std::uint64_t n) { return n / display::kCursorBlinkFrames % 2; };
  const bool same = newest_picture_ && copy->mode == newest_->mode && copy->bytes == newest_->bytes &&
                    copy->dac == newest_->dac && copy->cursor_col == newest_->cursor_col &&
                    copy->cursor_row == newest_->cursor_row && phase(copy->number) == phase(newest_->number);
  if (!same) {
    auto image = std::make_shared<display::Image>();
    display::render(numbered, *image);
    newest_picture_ = std::move(image);
  }
  newest_ = copy;
  pacer_.arrived({std::move(copy), newest_picture_});
}

void PageHost::finish() {
  const pc::Machine& m = pc::machine();
  fast_ = false;
  frame(pc::FrameView{m.now / pc::kTicksPerRetrace, m.now, m.mode, m.screen.data(), m.text.data(), m.dac.data(),
                      m.cursor_col, m.cursor_row, ""});
}

void PageHost::keep_time() {
  const std::uint64_t retraces = emulated_now() / pc::kTicksPerRetrace;
  if (retraces > number_ + skipped_ + 1 && newest_) {
    number_ = retraces - skipped_ - 1;
    const pc::FrameCopy last = *newest_;  // its cursor blinks on
    queue(last.view());
  }
}

const Picture* PageHost::picture(const display::Image& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  rgba_.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy_n(&image.rgb[i * 3], 3, &rgba_[i * 4]);
    rgba_[i * 4 + 3] = 255;
  }
  picture_ = Picture{image.width, image.height, rgba_.data()};
  return &picture_;
}

const Picture* PageHost::refresh() {
  const viewer::Picture next = pacer_.refresh();
  // The frame due now, also when it looks as the one before did.
  if (pacer_.shown().frame) {
    shown_ = pacer_.shown().number();
    shown_scene_ = pacer_.shown().frame->scene;
  }
  if (!next) return nullptr;
  return picture(gentle_on_ ? gentle_.show(*next, page_clock() / 1000) : *next);
}

const Picture* PageHost::screenshot() {
  const viewer::Picture& shown = pacer_.shown().picture;
  return shown ? picture(display::screenshot_4_3(*shown)) : nullptr;
}

}  // namespace web
