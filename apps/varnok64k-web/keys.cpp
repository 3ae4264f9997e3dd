// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k-keys.wasm: the viewer's key table for the browser, as JSON, for make_page.mjs to write
// into the page's script when it makes the page (the page's module does not carry it).
#include <emscripten/emscripten.h>

#include <string>

#include "viewer/keys.h"

namespace {

// The page script's name of each command.
const char* name(viewer::Command command) {
  switch (command) {
    case viewer::Command::Pause:
      return "pause";
    case viewer::Command::StepOn:
      return "stepOn";
    case viewer::Command::StepBack:
      return "stepBack";
    case viewer::Command::Back:
      return "back";
    case viewer::Command::On:
      return "on";
    case viewer::Command::PreviousScene:
      return "previousScene";
    case viewer::Command::NextScene:
      return "nextScene";
    case viewer::Command::Restart:
      return "restart";
    case viewer::Command::Slower:
      return "slower";
    case viewer::Command::Faster:
      return "faster";
    case viewer::Command::Help:
      return "help";
    case viewer::Command::Screenshot:
      return "screenshot";
    case viewer::Command::Fullscreen:
      return "fullscreen";
    case viewer::Command::Quit:
      return "quit";
  }
  return "";
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) out += c == '"' || c == '\\' ? std::string{'\\', c} : std::string{c};
  return out + "\"";
}

}  // namespace

// {"rows": [[chords, command, paused only, description, the command's number], ...], "help": [line, ...]}
extern "C" EMSCRIPTEN_KEEPALIVE const char* browser_keys() {
  static std::string json;
  json = "{\"rows\":[";
  const char* comma = "";
  for (const viewer::KeyRow& row : viewer::key_table()) {
    if (!*row.browser) continue;
    json += comma;
    json += "[" + quoted(row.browser) + "," + quoted(name(row.command)) + "," + (row.paused_only ? "1," : "0,") +
            quoted(row.description) + "," + std::to_string(static_cast<int>(row.command)) + "]";
    comma = ",";
  }
  json += "],\"help\":[";
  comma = "";
  for (const std::string& line : viewer::help_lines(viewer::Screen::Browser)) {
    json += comma + quoted(line);
    comma = ",";
  }
  return (json += "]}").c_str();
}
