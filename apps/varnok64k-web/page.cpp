// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k.html's module: the show against the page's clock. page.js calls these exports
// and draws what they hand back.
#include <emscripten/emscripten.h>

#include <string>

#include "apps/varnok64k-web/page_host.h"
#include "display/display.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

web::PageHost host;
bool over = false;
std::string closing;

}  // namespace

extern "C" {

// Plays the show from its start; returns its exit status once it is over. Each wait returns
// to the page, which calls play again to go on (Asyncify's rewind), so nothing here runs twice.
EMSCRIPTEN_KEEPALIVE int play() {
  over = false;
  host.restart();
  const pc::RunResult result = pc::run(host, scene64k::main);
  host.finish();
  closing = display::console_utf8(result.text.data());
  over = true;
  return result.status;
}

// A key arrives: the show sees it at its next poll, as in the window player.
EMSCRIPTEN_KEEPALIVE void key() { pc::press_key_at(0); }

// At each animation frame: the newest frame as RGBA, or null when the canvas is up to date.
EMSCRIPTEN_KEEPALIVE const web::Picture* present() {
  if (over) host.keep_time();
  return host.take_newest();
}

EMSCRIPTEN_KEEPALIVE const web::Picture* screenshot() { return host.screenshot(); }

// The number of the frame last presented, and the retraces the page has been too late for.
EMSCRIPTEN_KEEPALIVE double shown_frame() { return static_cast<double>(host.shown_frame()); }
EMSCRIPTEN_KEEPALIVE double skipped() { return static_cast<double>(host.skipped()); }

// Once the show is over, the console's closing text as UTF-8; before, "".
EMSCRIPTEN_KEEPALIVE const char* closing_text() { return over ? closing.c_str() : ""; }

}  // extern "C"
