// SPDX-License-Identifier: GPL-3.0-or-later
// The command table's keys, and what a key does on each screen.
#include "viewer/keys.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace viewer {

namespace {

// clang-format off
constexpr KeyRow kKeys[] = {
    {Command::Pause,           "Space k Ctrl+Space Pause",          "Space k Ctrl+Space Pause",  "Space k Ctrl+Space",      false, Applies::Always},
    {Command::ShortBack,       "Left",                              "Left",                      "Left",                    true, Applies::Always},
    {Command::ShortOn,         "Right",                             "Right",                     "Right",                   true, Applies::Always},
    {Command::Back,            "j Ctrl+Left",                       "j Ctrl+Left",               "j Ctrl+Left",             true, Applies::Always},
    {Command::On,              "l Ctrl+Right",                      "l Ctrl+Right",              "l Ctrl+Right",            true, Applies::Always},
    {Command::StepBack,        ",",                                 ",",                         ",",                       true, Applies::Always},
    {Command::StepOn,          ".",                                 ".",                         ".",                       true, Applies::Always},
    {Command::PreviousScene,   "PageUp Ctrl+Up Ctrl+PageUp",        "PageUp Ctrl+Up",            "PageUp Ctrl+Up",          true, Applies::Always},
    {Command::NextScene,       "PageDown Ctrl+Down Ctrl+PageDown",  "PageDown Ctrl+Down",        "PageDown Ctrl+Down",      true, Applies::Always},
    {Command::Restart,         "Home Ctrl+Home Ctrl+R",             "Home Ctrl+Home",            "Home Ctrl+Home Ctrl+R",   false, Applies::Always},
    {Command::End,             "End",                               "End",                       "End",                     false, Applies::Always},
    {Command::Percent,         "0 1 2 3 4 5 6 7 8 9",               "0 1 2 3 4 5 6 7 8 9",       "0 1 2 3 4 5 6 7 8 9",     false, Applies::Always},
    {Command::Slower,          "[ Ctrl+S",                          "[",                         "[ Ctrl+S",                true, Applies::Always},
    {Command::Faster,          "] Ctrl+F",                          "]",                         "] Ctrl+F",                true, Applies::Always},
    {Command::NormalSpeed,     "Backspace",                         "Backspace",                 "Backspace",               false, Applies::Always},
    {Command::Loop,            "a",                                 "a",                         "a",                       false, Applies::Always},
    {Command::LoopShow,        "L",                                 "L",                         "L",                       false, Applies::Always},
    {Command::GentleFlashes,   "g",                                 "g",                         "g",                       false, Applies::Always},
    {Command::Fullscreen,      "f F11 Alt+Enter",                   "f F11 Alt+Enter",           "",                        false, Applies::Always},
    {Command::LeaveFullscreen, "Escape",                            "",                          "",                        false, Applies::Always},
    {Command::Screenshot,      "s F12 F2",                          "s F2",                      "s F12 F2",                false, Applies::Always},
    {Command::Help,            "? F1 Ctrl+K",                       "? F1",                      "? F1 Ctrl+K",             false, Applies::Always},
    {Command::Quit,            "q Ctrl+Q Ctrl+X",                   "",                          "q Ctrl+Q Ctrl+X",         false, Applies::Always},
    {Command::ShowKey,         "Enter",                             "Enter",                     "Enter",                   false, Applies::Playing},
};
// clang-format on

constexpr bool in_order() {
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    if (static_cast<std::size_t>(kKeys[i].command) != i) return false;
  return true;
}
static_assert(in_order(), "one row per command, in the order of Command");

// The chord from `p` to the next space or the end, against a key: the modifiers alike, and the
// key the same character (Shift makes "L" of "l"), or under Ctrl or Alt (where terminals send one
// case) and for names ("PageUp") the same in any case. In plain loops: the page counts its bytes.
bool matches(const char* p, const char* end, std::string_view key, Modifiers modifiers) {
  const auto prefixed = [&](const char* prefix, std::size_t n) {
    const bool is = static_cast<std::size_t>(end - p) > n && std::equal(prefix, prefix + n, p);
    if (is) p += n;
    return is;
  };
  const bool ctrl = prefixed("Ctrl+", 5);
  const bool alt = prefixed("Alt+", 4);
  if (ctrl != modifiers.ctrl || alt != modifiers.alt || static_cast<std::size_t>(end - p) != key.size()) return false;
  const bool exact = key.size() == 1 && !ctrl && !alt;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char a = p[i], b = key[i];
    if (a != b && (exact || (a | 0x20) != (b | 0x20) || !std::isalpha(static_cast<unsigned char>(a)))) return false;
  }
  return true;
}

struct Match {
  const KeyRow* row = nullptr;
  const char* chord = nullptr;
};

Match find(Screen screen, std::string_view key, Modifiers modifiers) {
  for (const KeyRow& row : kKeys)
    for (const char* p = keys_of(row, screen); *p;) {
      const char* end = p;
      while (*end && *end != ' ') ++end;
      if (matches(p, end, key, modifiers)) return {&row, p};
      p = *end ? end + 1 : end;
    }
  return {};
}

// A key that types one character (in UTF-8), not a key with a name.
bool one_character(std::string_view key) {
  return !key.empty() && std::all_of(key.begin() + 1, key.end(), [](char c) { return (c & 0xC0) == 0x80; });
}

}  // namespace

std::span<const KeyRow> key_table() { return kKeys; }

const KeyRow& row_of(Command command) { return kKeys[static_cast<std::size_t>(command)]; }

const char* keys_of(const KeyRow& row, Screen screen) {
  // No default, so a compiler that checks switches over enums can point out a Screen added without
  // its case. The return below serves values outside the enum.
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
  // A browser keeps the chords and the named keys the page has no use for: Tab moves the focus,
  // Escape leaves its fullscreen, F5 reloads, F12 opens its tools, and a modifier alone is none.
  if (screen == Screen::Browser && (modifiers.ctrl || modifiers.alt || !one_character(key))) return {};
  if (pc_keys) return {KeyUse::Show};
  return {held ? KeyUse::None : KeyUse::Hint};
}

}  // namespace viewer
