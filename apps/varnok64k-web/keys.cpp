// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k-keys.wasm: the command table's data for the browser, as JSON, for make_page.mjs to
// write into the page's script when it makes the page: each command's name and number for the
// page's buttons, and the help overlay's lines. What a key does the page asks its module.
#include <emscripten/emscripten.h>

#include <string>

#include "viewer/key_words.h"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) out += c == '"' || c == '\\' ? std::string{'\\', c} : std::string{c};
  return out + "\"";
}

}  // namespace

// {"commands": [name, ...] (by number), "help": [[keys, words], ...], "note": line}: the page pads
// the help's keys to one column itself.
extern "C" EMSCRIPTEN_KEEPALIVE const char* browser_keys() {
  static std::string json;
  json = "{\"commands\":[";
  const char* comma = "";
  for (const viewer::KeyRow& row : viewer::key_table()) {
    json += comma + quoted(viewer::words_of(row.command).name);
    comma = ",";
  }
  json += "],\"help\":[";
  comma = "";
  for (const viewer::KeyLine& line : viewer::key_lines(viewer::Screen::Browser)) {
    json += comma + ("[" + quoted(line.keys) + "," + quoted(line.description) + "]");
    comma = ",";
  }
  return (json += "],\"note\":" + quoted(viewer::help_lines(viewer::Screen::Browser).back()) + "}").c_str();
}
