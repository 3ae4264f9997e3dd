// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html's module: the show against the page's clock, with the viewer's pause, speed,
// seeks and key. page.js calls these exports and draws what they hand back.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-web/page_host.h"
#include "display/display.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "scene64k/kept_state.h"

namespace {

web::PageHost host;
bool over = false;
std::string closing;
// The show at each scene's start that a run has reached, so that a seek emulates at most one
// scene. Those after the viewer's key hold only for that key.
std::vector<scene64k::KeptState> kept;
std::optional<std::uint64_t> key_frame;  // the viewer's key, replayed in every run after it

const scene64k::Keeper keep = [](const scene64k::KeptState& state) {
  if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.index == state.index; }))
    kept.push_back(state);
};

// The key moved: the states after it were made with the key as it was.
void forget_kept_after(std::uint64_t frame) {
  std::erase_if(kept, [&](const auto& k) { return k.frame > frame; });
}

}  // namespace

extern "C" {

// Plays the show up to its end from the frame the last seek asked for (the first one, at first);
// returns its exit status once it is over. Each wait returns to the page, which calls play again
// to go on (Asyncify's rewind), so nothing here runs twice.
EMSCRIPTEN_KEEPALIVE int play() {
  over = false;
  host.restart();
  pc::RunOptions options;
  options.key_at_frame = key_frame;
  const scene64k::KeptState* from = nullptr;
  for (const auto& k : kept)
    if (k.frame <= host.target() && (!from || k.frame > from->frame)) from = &k;
  const pc::RunResult result =
      from ? scene64k::run_from(host, *from, options, keep) : scene64k::run_keeping(host, options, keep);
  host.finish();
  closing = display::console_utf8(result.text.data());
  over = true;
  return result.status;
}

// A key arrives: the show sees it at its next poll, as in the window player. Only the first
// counts: the show never reads a key, so one waits for good.
EMSCRIPTEN_KEEPALIVE void key() {
  if (over || key_frame) return;
  key_frame = host.target();
  forget_kept_after(*key_frame);
  pc::press_key_at(0);
}

EMSCRIPTEN_KEEPALIVE void pause(int paused) { host.pause(paused != 0); }
EMSCRIPTEN_KEEPALIVE int paused() { return host.paused(); }
EMSCRIPTEN_KEEPALIVE void speed(double speed) { host.set_speed(speed); }
EMSCRIPTEN_KEEPALIVE void gentle(int on) { host.gentle(on != 0); }

// Makes for `frame`: true when the page must start the show afresh (play), false when the run
// under way gets there by going on. A key given after the frame is forgotten.
EMSCRIPTEN_KEEPALIVE int seek(double frame) {
  const auto target = static_cast<std::uint64_t>(std::max(0.0, frame));
  const bool afresh = over || target <= host.target();
  if (key_frame && *key_frame > target) {
    forget_kept_after(*key_frame);
    key_frame.reset();
  }
  host.seek(target);
  return afresh;
}

// The frame a seek is making for, or else the newest frame made: where commands count from.
EMSCRIPTEN_KEEPALIVE double position() { return static_cast<double>(host.target()); }

// At each animation frame: the newest frame as RGBA, or null when the canvas is up to date.
EMSCRIPTEN_KEEPALIVE const web::Picture* present() {
  if (over) host.keep_time();
  return host.refresh();
}

EMSCRIPTEN_KEEPALIVE const web::Picture* screenshot() { return host.screenshot(); }

// The number and scene of the frame last presented, and the retraces the page has been too late for.
EMSCRIPTEN_KEEPALIVE double shown_frame() { return static_cast<double>(host.shown_frame()); }
EMSCRIPTEN_KEEPALIVE const char* shown_scene() { return host.shown_scene(); }
EMSCRIPTEN_KEEPALIVE double skipped() { return static_cast<double>(host.skipped()); }

// Once the show is over, the console's closing text as UTF-8; before, "".
EMSCRIPTEN_KEEPALIVE const char* closing_text() { return over ? closing.c_str() : ""; }

}  // extern "C"
