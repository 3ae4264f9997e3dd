// SPDX-License-Identifier: GPL-3.0-or-later
// The key table, the command a key gives on each screen, and the help lines made from it.
#include "viewer/keys.h"

#include <strings.h>

#include <algorithm>

namespace viewer {

namespace {

// clang-format off
constexpr KeyRow kKeys[] = {
    {Command::Pause,         "Ctrl+Space Pause",        "Ctrl+Space Pause", "Ctrl+Space",       false, "pause / go on"},
    {Command::Pause,         "Space",                   "Space",            "Space",            true,  "go on (paused)"},
    {Command::StepOn,        ". Right",                 ". Right",          ". Right",          true,  "one frame on (paused)"},
    {Command::StepBack,      ", Left",                  ", Left",           ", Left",           true,  "one frame back (paused)"},
    {Command::Back,          "Ctrl+Left",               "Ctrl+Left",        "Ctrl+Left",        false, "10 s back"},
    {Command::On,            "Ctrl+Right",              "Ctrl+Right",       "Ctrl+Right",       false, "10 s on"},
    {Command::PreviousScene, "Ctrl+Up Ctrl+PageUp",     "Ctrl+Up",          "Ctrl+Up",          false, "previous scene"},
    {Command::NextScene,     "Ctrl+Down Ctrl+PageDown", "Ctrl+Down",        "Ctrl+Down",        false, "next scene"},
    {Command::Restart,       "Ctrl+Home Ctrl+R",        "Ctrl+Home",        "Ctrl+Home Ctrl+R", false, "from the start"},
    {Command::Slower,        "Ctrl+S",                  "Ctrl+S",           "Ctrl+S",           false, "slower, down to 1/8"},
    {Command::Faster,        "Ctrl+F",                  "Ctrl+F",           "Ctrl+F",           false, "faster, up to 2x"},
    {Command::Help,          "F1 Ctrl+K",               "F1 Ctrl+K",        "F1 Ctrl+K",        false, "these keys"},
    {Command::Screenshot,    "F12 F2",                  "F2",               "F12 F2",           false, "save the frame as a PNG"},
    {Command::Fullscreen,    "F11 Alt+Enter",           "F11 Alt+Enter",    "",                 false, "fullscreen"},
    {Command::Quit,          "Ctrl+Q Ctrl+X",           "",                 "Ctrl+Q Ctrl+X",    false, "quit"},
};
// clang-format on

const char* keys_of(const KeyRow& row, Screen screen) {
  switch (screen) {
    case Screen::Window:
      return row.window;
    case Screen::Browser:
      return row.browser;
    case Screen::Terminal:
      return row.terminal;
  }
  return "";
}

// The chords of a list, each as written.
std::vector<std::string_view> chords(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    out.push_back(list.substr(0, space));
    list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
  }
  return out;
}

bool prefixed(std::string_view& chord, std::string_view prefix) {
  if (chord.size() <= prefix.size() || chord.substr(0, prefix.size()) != prefix) return false;
  chord.remove_prefix(prefix.size());
  return true;
}

bool matches(std::string_view chord, std::string_view key, Modifiers modifiers) {
  const bool ctrl = prefixed(chord, "Ctrl+");
  const bool alt = prefixed(chord, "Alt+");
  return ctrl == modifiers.ctrl && alt == modifiers.alt && chord.size() == key.size() &&
         strncasecmp(chord.data(), key.data(), key.size()) == 0;
}

}  // namespace

std::span<const KeyRow> key_table() { return kKeys; }

std::optional<Command> command_for(Screen screen, std::string_view key, Modifiers modifiers, bool paused) {
  for (const KeyRow& row : kKeys) {
    if (row.paused_only && !paused) continue;
    for (std::string_view chord : chords(keys_of(row, screen)))
      if (matches(chord, key, modifiers)) return row.command;
  }
  return std::nullopt;
}

std::vector<std::string> help_lines(Screen screen) {
  std::vector<std::pair<std::string, const char*>> rows;
  std::size_t width = 0;
  for (const KeyRow& row : kKeys) {
    std::string keys;
    for (std::string_view chord : chords(keys_of(row, screen)))
      keys += (keys.empty() ? "" : " / ") + std::string(chord);
    if (keys.empty()) continue;
    width = std::max(width, keys.size());
    rows.emplace_back(std::move(keys), row.description);
  }
  std::vector<std::string> lines;
  for (const auto& [keys, description] : rows)
    lines.push_back(keys + std::string(width - keys.size() + 2, ' ') + description);
  lines.push_back("any other key is the show's: it rushes on");
  return lines;
}

}  // namespace viewer
