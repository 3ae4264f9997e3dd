// SPDX-License-Identifier: GPL-3.0-or-later
// The command table, what a key does on each screen, and the lines of keys made from it.
#include "viewer/keys.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace viewer {

namespace {

// clang-format off
constexpr KeyRow kKeys[] = {
    {Command::Pause,           "Space k Ctrl+Space Pause",        "Space k Ctrl+Space Pause", "Space k Ctrl+Space",  false, Applies::Always,  "pause",           "pause / play",                                             nullptr},
    {Command::ShortBack,       "Left",                            "Left",               "Left",                true,  Applies::Always,  "shortBack",       "5 s back",                                                 "5 s back / on"},
    {Command::ShortOn,         "Right",                           "Right",              "Right",               true,  Applies::Always,  "shortOn",         "5 s on",                                                   nullptr},
    {Command::Back,            "j Ctrl+Left",                     "j Ctrl+Left",        "j Ctrl+Left",         true,  Applies::Always,  "back",            "10 s back",                                                "10 s back / on"},
    {Command::On,              "l Ctrl+Right",                    "l Ctrl+Right",       "l Ctrl+Right",        true,  Applies::Always,  "on",              "10 s on",                                                  nullptr},
    {Command::StepBack,        ",",                               ",",                  ",",                   true,  Applies::Always,  "stepBack",        "one frame back, pausing first",                            "one frame back / on, pausing first"},
    {Command::StepOn,          ".",                               ".",                  ".",                   true,  Applies::Always,  "stepOn",          "one frame on, pausing first",                              nullptr},
    {Command::PreviousScene,   "PageUp Ctrl+Up Ctrl+PageUp",      "PageUp Ctrl+Up",     "PageUp Ctrl+Up",      true,  Applies::Always,  "previousScene",   "previous scene; after 1 s of a scene, its start",          "previous / next scene"},
    {Command::NextScene,       "PageDown Ctrl+Down Ctrl+PageDown", "PageDown Ctrl+Down", "PageDown Ctrl+Down", true,  Applies::Always,  "nextScene",       "next scene",                                               nullptr},
    {Command::Restart,         "Home Ctrl+Home Ctrl+R",           "Home Ctrl+Home",     "Home Ctrl+Home Ctrl+R", false, Applies::Always, "restart",        "the start, the show's key forgotten",                      "the start / the closing screen"},
    {Command::End,             "End",                             "End",                "End",                 false, Applies::Always,  "end",             "the closing screen",                                       nullptr},
    {Command::Percent,         "0 1 2 3 4 5 6 7 8 9",             "0 1 2 3 4 5 6 7 8 9", "0 1 2 3 4 5 6 7 8 9", false, Applies::Always, "percent",         "0 % … 90 % of the show",                                   nullptr},
    {Command::Slower,          "[ Ctrl+S",                        "[",                  "[ Ctrl+S",            true,  Applies::Always,  "slower",          "slower, down to 1/8",                                      "slower (to 1/8) / faster (to 2x)"},
    {Command::Faster,          "] Ctrl+F",                        "]",                  "] Ctrl+F",            true,  Applies::Always,  "faster",          "faster, up to 2x",                                         nullptr},
    {Command::NormalSpeed,     "Backspace",                       "Backspace",          "Backspace",           false, Applies::Always,  "normalSpeed",     "normal speed",                                             nullptr},
    {Command::Loop,            "a",                               "a",                  "a",                   false, Applies::Always,  "loop",            "loop from A to B: sets A, then B, then none",              nullptr},
    {Command::LoopShow,        "L",                               "L",                  "L",                   false, Applies::Always,  "loopShow",        "loop the whole show on / off",                             nullptr},
    {Command::GentleFlashes,   "g",                               "g",                  "g",                   false, Applies::Always,  "gentleFlashes",   "gentle flashes on / off",                                  nullptr},
    {Command::Fullscreen,      "f F11 Alt+Enter",                 "f F11 Alt+Enter",    "",                    false, Applies::Always,  "fullscreen",      "fullscreen on / off",                                      nullptr},
    {Command::LeaveFullscreen, "Escape",                          "",                   "",                    false, Applies::Always,  "leaveFullscreen", "leave fullscreen",                                         nullptr},
    {Command::Screenshot,      "s F12 F2",                        "s F2",               "s F12 F2",            false, Applies::Always,  "screenshot",      "save the frame as a PNG",                                  nullptr},
    {Command::Help,            "? F1 Ctrl+K",                     "? F1",               "? F1 Ctrl+K",         false, Applies::Always,  "help",            "these keys",                                               nullptr},
    {Command::Quit,            "q Ctrl+Q Ctrl+X",                 "",                   "q Ctrl+Q Ctrl+X",     false, Applies::Always,  "quit",            "quit",                                                     nullptr},
    {Command::ShowKey,         "Enter",                           "Enter",              "Enter",               false, Applies::Playing, "showKey",         "the show's key: what any key did on the PC",               nullptr},
};
// clang-format on

constexpr bool in_order() {
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    if (static_cast<std::size_t>(kKeys[i].command) != i) return false;
  return true;
}
static_assert(in_order(), "one row per command, in the order of Command");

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

// A character is the one typed (Shift makes "L" of "l"), but under Ctrl or Alt, where terminals
// send one case; names ("PageUp") match in any case.
bool matches(std::string_view chord, std::string_view key, Modifiers modifiers) {
  const bool ctrl = prefixed(chord, "Ctrl+");
  const bool alt = prefixed(chord, "Alt+");
  if (ctrl != modifiers.ctrl || alt != modifiers.alt || chord.size() != key.size()) return false;
  if (key.size() == 1 && !ctrl && !alt) return chord == key;
  return strncasecmp(chord.data(), key.data(), key.size()) == 0;
}

struct Match {
  const KeyRow* row = nullptr;
  std::string_view chord;
};

Match find(Screen screen, std::string_view key, Modifiers modifiers) {
  for (const KeyRow& row : kKeys)
    for (std::string_view chord : chords(keys_of(row, screen)))
      if (matches(chord, key, modifiers)) return {&row, chord};
  return {};
}

// Keys a browser keeps when the page has no use for them: Tab moves the focus, Escape leaves its
// fullscreen, F5 reloads, F12 opens its tools.
bool browsers(std::string_view key) {
  return key == "Tab" || key == "Escape" || key == "ContextMenu" ||
         (key.size() >= 2 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1])));
}

std::string shown_chord(std::string_view chord) {
  std::string out;
  if (prefixed(chord, "Ctrl+")) out += "Ctrl+";
  if (prefixed(chord, "Alt+")) out += "Alt+";
  if (chord.size() == 1 && std::isalpha(static_cast<unsigned char>(chord[0]))) {
    const char c = chord[0];
    if (std::isupper(static_cast<unsigned char>(c)) && out.empty()) return "Shift+" + std::string(1, c);
    return out + static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (chord == "Escape") return out + "Esc";
  return out.append(chord);
}

}  // namespace

std::span<const KeyRow> key_table() { return kKeys; }

const KeyRow& row_of(Command command) { return kKeys[static_cast<std::size_t>(command)]; }

std::optional<Command> command_named(std::string_view name) {
  for (const KeyRow& row : kKeys)
    if (name == row.name) return row.command;
  return std::nullopt;
}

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

std::optional<Command> command_for(Screen screen, std::string_view key, Modifiers modifiers) {
  const Match m = find(screen, key, modifiers);
  if (m.row) return m.row->command;
  return std::nullopt;
}

KeyAction key_action(Screen screen, std::string_view key, Modifiers modifiers, bool held, bool pc_keys) {
  if (key.empty()) return {};
  Match m = find(screen, key, modifiers);
  // A capital no row asks for is its letter: Shift+K pauses, as Caps Lock's K does.
  if (!m.row && key.size() == 1 && std::isupper(static_cast<unsigned char>(key[0])) && !modifiers.ctrl &&
      !modifiers.alt) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    m = find(screen, std::string_view(&lower, 1), modifiers);
  }
  if (m.row) {
    if (held && !m.row->repeats) return {KeyUse::None};
    return {KeyUse::Command, m.row->command, m.row->command == Command::Percent ? m.chord[0] - '0' : 0};
  }
  if (screen == Screen::Browser && (modifiers.ctrl || modifiers.alt || browsers(key))) return {};
  if (pc_keys) return {KeyUse::Show};
  return {held ? KeyUse::None : KeyUse::Hint};
}

std::string shown_keys(std::string_view list, std::string_view between) {
  const std::vector<std::string_view> all = chords(list);
  std::string out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!out.empty()) out += between;
    if (all[i] == "0" && i + 9 < all.size() && all[i + 9] == "9") {
      out += "0 \u2026 9";
      i += 9;
    } else {
      out += shown_chord(all[i]);
    }
  }
  return out;
}

std::vector<KeyLine> key_lines(Screen screen) {
  std::vector<KeyLine> lines;
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const KeyRow& row = kKeys[i];
    if (!*keys_of(row, screen)) continue;
    KeyLine line{{&row}, shown_keys(keys_of(row, screen)), row.description};
    if (row.pair && i + 1 < std::size(kKeys) && *keys_of(kKeys[i + 1], screen)) {
      const KeyRow& next = kKeys[++i];
      line.rows.push_back(&next);
      line.keys += " / " + shown_keys(keys_of(next, screen));
      line.description = row.pair;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> help_lines(Screen screen) {
  const std::vector<KeyLine> lines = key_lines(screen);
  std::size_t width = 0;
  // Columns of characters: "…" is one, in three bytes.
  const auto columns = [](const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  for (const KeyLine& line : lines) width = std::max(width, columns(line.keys));
  std::vector<std::string> out;
  for (const KeyLine& line : lines)
    out.push_back(line.keys + std::string(width - columns(line.keys) + 2, ' ') + line.description);
  out.push_back(screen == Screen::Browser ? "other keys: nothing, or the show's with the PC's keys on"
                                          : "other keys: nothing, or the show's with --pc-keys");
  return out;
}

}  // namespace viewer
