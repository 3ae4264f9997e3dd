// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html's module: the show on the viewer's real-time host, as in the players, its waits
// yielding to the page, and the viewer's commands. page.js calls these exports and draws what
// they hand back.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/varnok64k-web/browser_keys.h"
#include "display/display.h"
#include "pc/process.h"
#include "scene64k/kept_state.h"
#include "viewer/gentle_flashes.h"
#include "viewer/moment.h"
#include "viewer/realtime_host.h"
#include "viewer/texts.h"
#include "viewer/viewing.h"

// page.js: the page's clock in milliseconds; a sleep until a moment of it that returns to the page
// meanwhile, and a leave that drops the show's stack for good (the module is built with Asyncify,
// which unwinds the stack into a buffer of page.js's and rewinds it); a wake that ends a sleep
// once the page's call into the module is over. A sleep until infinity lasts until a wake.
extern "C" __attribute__((import_module("page"), import_name("now"))) double page_clock();
extern "C" __attribute__((import_module("page"), import_name("sleep_until"))) void page_sleep(double until_ms);
extern "C" __attribute__((import_module("page"), import_name("leave"))) void page_leave();
extern "C" __attribute__((import_module("page"), import_name("wake"))) void page_wake();
// page.js, in the worker: a scene's state as bytes, for the page.
extern "C" __attribute__((import_module("page"), import_name("kept"))) void page_kept(const std::uint8_t* bytes,
                                                                                      std::size_t size);

namespace {

using viewer::Clock;

Clock::time_point page_now() {
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(page_clock())));
}

class PageWaiter : public viewer::Waiter {
 public:
  void wait(Clock::time_point until) override {
    page_sleep(until == Clock::time_point::max()
                   ? INFINITY
                   : std::chrono::duration<double, std::milli>(until.time_since_epoch()).count());
    resumed_ms_ = page_clock();
  }
  void wake() override { page_wake(); }
  // Half a frame of the page's: a late show that ran on longer would hold up its thread (a long
  // task), where the show's frames are due but the page has its own to draw.
  bool held_long() override { return page_clock() - resumed_ms_ > 8; }
  [[noreturn]] void leave() override {
    page_leave();
    __builtin_unreachable();
  }

 private:
  double resumed_ms_ = 0;
};

// A picture for the page's canvas, laid out as the page's script reads it: the canvas takes only
// its `rows` rows from `top` on, those that differ from the picture it holds.
struct Picture {
  std::int32_t width;
  std::int32_t height;
  const std::uint8_t* rgba;
  std::int32_t top;
  std::int32_t rows;
};

// The on-screen line, laid out as the page's script reads it.
struct Line {
  const char* text;
  std::int32_t alpha;
};

viewer::KeptShow<scene64k::KeptState> show(scene64k::run_keeping, scene64k::run_from, scene64k::kFrames);
PageWaiter waiter;
viewer::RealTimeHost host(show, waiter, page_now);
viewer::Viewer viewing(host, {}, page_now());
viewer::GentleFlashes gentle;
bool pc_keys_on = false;
int status = -1;
std::string closing, said, shot_name;
Line line_{};
std::vector<std::uint8_t> rgba;
Picture picture_{};
// The picture on the page's canvas.
display::Image on_canvas;
std::vector<std::uint8_t> offered;
// A text from page.js (NUL-terminated): a moment of the page's address, or a key's name.
char moment_text[256];

std::string written_moment() { return {moment_text, strnlen(moment_text, sizeof moment_text)}; }

const Picture* picture(const display::Image& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  rgba.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    std::copy_n(&image.rgb[i * 3], 3, &rgba[i * 4]);
    rgba[i * 4 + 3] = 255;
  }
  picture_ = Picture{image.width, image.height, rgba.data(), 0, image.height};
  return &picture_;
}

}  // namespace

extern "C" {

// Plays the show from where the viewer is (its start, at first), then lingers on its closing
// screen. It never returns: each wait returns to the page, which calls play again to rewind (nothing
// here runs twice), and a seek behind the show leaves the run, for the page to call play afresh.
EMSCRIPTEN_KEEPALIVE void play() {
  status = -1;
  const pc::RunResult result = host.play();
  closing = display::console_utf8(result.text.data());
  status = result.status;
  host.linger();
}

// In the page's worker, a second instance of this module: the whole show on a clock that never
// waits, each scene's state handed to page.js as it begins, so that a fresh page seeks anywhere as
// fast as one that has played.
EMSCRIPTEN_KEEPALIVE void keep_states() {
  struct Quiet : pc::Host {
    void frame(const pc::FrameView&) override {}
  } quiet;
  scene64k::run_keeping(quiet, {}, [](const scene64k::KeptState& s) {
    const std::vector<std::uint8_t> bytes = scene64k::kept_bytes(s);
    page_kept(bytes.data(), bytes.size());
  });
}
// Where page.js writes the bytes of a state from the worker, then offer_state takes them.
EMSCRIPTEN_KEEPALIVE std::uint8_t* offer_buffer(int size) {
  offered.resize(static_cast<std::size_t>(std::max(size, 0)));
  return offered.data();
}
// 1 when they were a state, else 0.
EMSCRIPTEN_KEEPALIVE int offer_state() {
  std::optional<scene64k::KeptState> s = scene64k::kept_state_from(offered.data(), offered.size());
  offered = {};
  if (!s) return 0;
  host.offer({s->frame, std::make_shared<const scene64k::KeptState>(std::move(*s))});
  return 1;
}

// The viewer's commands by their number in viewer::Command; returns what is left to the page
// (viewer::Effect: 1 fullscreen).
EMSCRIPTEN_KEEPALIVE int command(int c) { return static_cast<int>(viewing.command(viewer::Command(c), page_now())); }
// A key of the show's.
EMSCRIPTEN_KEEPALIVE void key() { viewing.show_key(page_now()); }
// A key the page got, its KeyboardEvent.key written at moment_buffer; `flags`: 1 Ctrl, 2 Alt, 4 Meta,
// 8 held. Returns 0 when the key is the browser's, 1 when the page took it, 2 when the page is to
// toggle fullscreen too.
EMSCRIPTEN_KEEPALIVE int key_down(int flags) {
  const viewer::KeyAction action = page::browser_key(written_moment(), {(flags & 1) != 0, (flags & 2) != 0},
                                                     (flags & 4) != 0, (flags & 8) != 0, pc_keys_on);
  switch (viewing.press(action, page_now())) {
    case viewer::Effect::Host:
      return 0;
    case viewer::Effect::Fullscreen:
      return 2;
    default:
      return 1;
  }
}
// The PC's keys: every key the command table does not use is the show's (the browser's own stay its).
EMSCRIPTEN_KEEPALIVE void pc_keys(int on) { pc_keys_on = on != 0; }
EMSCRIPTEN_KEEPALIVE void gentle_flashes(int on) { viewing.set_gentle_flashes(on != 0); }

// Where page.js writes a moment of the address or a key's name, up to 255 bytes.
EMSCRIPTEN_KEEPALIVE char* moment_buffer() { return moment_text; }
// The frame of the moment of `length` bytes written there, read as `time` (1) or as a frame
// number (0, digits only); -1 when it is not one. A NUL within it is no part of a moment.
EMSCRIPTEN_KEEPALIVE double moment_frame(int time, int length) {
  const std::string_view text(moment_text, static_cast<std::size_t>(std::clamp(length, 0, 255)));
  const bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  const std::optional<viewer::Moment> m = viewer::parse_moment(text);
  if (!m || !m->scene.empty() || number == (time != 0)) return -1;
  return static_cast<double>(m->frame);
}
EMSCRIPTEN_KEEPALIVE void go_to_frame(double frame) {
  viewer::Target t;
  t.frame = static_cast<std::uint64_t>(std::max(0.0, frame));
  viewing.go_to(t, page_now());
}
// A link's moment of the run whose show's key came at `key` (#key=N&frame=M).
EMSCRIPTEN_KEEPALIVE void go_to_frame_with_key(double frame, double key) {
  viewer::Target t;
  t.frame = static_cast<std::uint64_t>(std::max(0.0, frame));
  viewing.go_to(t, page_now(), static_cast<std::uint64_t>(std::max(0.0, key)));
}
// The frame the show's key came at in the run as it is, for the address; -1 without one.
EMSCRIPTEN_KEEPALIVE double key_frame() {
  const std::optional<std::uint64_t> key = host.key_frame();
  return key ? static_cast<double>(*key) : -1;
}
// The scene named there (page.js knows the names), from its first frame.
EMSCRIPTEN_KEEPALIVE void go_to_scene() {
  viewer::Target t;
  t.scene = written_moment();
  viewing.go_to(t, page_now());
}

// At each animation frame: the picture to draw as RGBA, or null when the canvas is up to date.
// Only the rows that changed go to the canvas, for a browser without a GPU paints again as much of
// the page as it is given.
EMSCRIPTEN_KEEPALIVE const Picture* present() {
  const Clock::time_point now = page_now();
  if (!viewing.refresh(now) || !viewing.picture()) return nullptr;
  const display::Image& shown = *viewing.picture();
  const display::Image& image = viewing.gentle_flashes() ? gentle.show(shown, page_clock() / 1000) : shown;
  const std::size_t row = static_cast<std::size_t>(image.width) * 3;
  const auto same = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * row;
    return !std::memcmp(&image.rgb[at], &on_canvas.rgb[at], row);
  };
  int top = 0, bottom = image.height;
  if (on_canvas.width == image.width && on_canvas.height == image.height) {
    while (top < bottom && same(top)) ++top;
    while (bottom > top && same(bottom - 1)) --bottom;
  }
  on_canvas = image;
  picture(image);
  picture_.top = top;
  picture_.rows = bottom - top;
  return &picture_;
}

// The picture on the canvas once more, whole, for a canvas the browser has cleared (its context
// lost and given back); null before the first.
EMSCRIPTEN_KEEPALIVE const Picture* whole_picture() { return on_canvas.width ? picture(on_canvas) : nullptr; }

// A screenshot due now, at the size the window player saves it (4:3, about 1440 across), or null;
// page.js saves it under screenshot_name and says with screenshot_saved how that went.
EMSCRIPTEN_KEEPALIVE const Picture* screenshot() {
  const viewer::PacedFrame* due = viewing.screenshot_due();
  if (!due) return nullptr;
  shot_name = viewer::screenshot_name(due->number());
  return picture(display::screenshot_4_3(*due->picture));
}
EMSCRIPTEN_KEEPALIVE const char* screenshot_name() { return shot_name.c_str(); }
EMSCRIPTEN_KEEPALIVE void screenshot_saved(int saved) { viewing.screenshot_saved(saved ? shot_name : "", page_now()); }

// What page.js shows beside the picture.
EMSCRIPTEN_KEEPALIVE const Line* line() {
  const viewer::Line l = viewing.line(page_now());
  said = l.text;
  line_ = Line{said.c_str(), l.alpha};
  return &line_;
}
EMSCRIPTEN_KEEPALIVE int help() { return viewing.help_shown(); }
EMSCRIPTEN_KEEPALIVE int paused() { return viewing.paused(); }
EMSCRIPTEN_KEEPALIVE int seeking() { return viewing.seeking(); }
EMSCRIPTEN_KEEPALIVE double speed() {
  const viewer::Speed s = viewing.speed();
  return static_cast<double>(s.numerator) / s.denominator;
}
// The frame on the canvas, numbered as the capture tool numbers the show's frames, and its scene.
EMSCRIPTEN_KEEPALIVE double frame() { return static_cast<double>(viewing.frame()); }
EMSCRIPTEN_KEEPALIVE const char* scene() { return viewing.scene().c_str(); }
// "m:ss.s" of the moment a frame is shown, for the timeline.
EMSCRIPTEN_KEEPALIVE const char* time_of(double frame) {
  static std::string text;
  text = viewer::time_text(static_cast<std::uint64_t>(std::max(0.0, frame)));
  return text.c_str();
}
// The retraces the page has been too late for in this run.
// What the address carries beside the frame and the key: the A-B loop's frames once both are
// set, else -1, and a loop given whole; gentle flashes, which the viewer's key toggles too.
EMSCRIPTEN_KEEPALIVE double loop_from() { return viewing.loop_b() ? static_cast<double>(*viewing.loop_a()) : -1; }
EMSCRIPTEN_KEEPALIVE double loop_to() { return viewing.loop_b() ? static_cast<double>(*viewing.loop_b()) : -1; }
EMSCRIPTEN_KEEPALIVE void loop(double from, double to) {
  viewing.set_loop(static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(to));
}
EMSCRIPTEN_KEEPALIVE int gentle_on() { return viewing.gentle_flashes(); }
EMSCRIPTEN_KEEPALIVE double skipped() { return static_cast<double>(host.skipped()); }
// How long the last seek took from its command to its frame, in milliseconds, once; else -1.
EMSCRIPTEN_KEEPALIVE double seek_ms() {
  const auto took = viewing.take_seek_time();
  return took ? std::chrono::duration<double, std::milli>(*took).count() : -1;
}
// The show's exit status once it is over, -1 before; then the console's closing text as UTF-8.
EMSCRIPTEN_KEEPALIVE int show_status() { return status; }
EMSCRIPTEN_KEEPALIVE const char* closing_text() { return closing.c_str(); }

}  // extern "C"
