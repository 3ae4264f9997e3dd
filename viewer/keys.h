// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's commands and the one table of their keys on each screen. Keys are named as the
// hosts map them: a printable key is its character ("Q", ".", ","), others by name ("Space",
// "Enter", "Left", "Right", "Up", "Down", "PageUp", "PageDown", "Home", "End", "Pause", "F1" to
// "F12"); a chord puts "Ctrl+" or "Alt+" before. Every command has a key that works in all three
// (laptops have no Pause key; browsers keep Ctrl+PgUp/PgDn, Ctrl+Q, Ctrl+W, F5, F12, Tab and
// Escape); a key not in the table is the show's.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

enum class Command {
  Pause,  // toggles
  StepOn,
  StepBack,
  Back,  // 10 s
  On,
  PreviousScene,
  NextScene,
  Restart,
  Slower,
  Faster,
  Help,  // toggles
  Screenshot,
  Fullscreen,
  Quit,
};

enum class Screen { Window, Browser, Terminal };

struct KeyRow {
  Command command;
  // Each a list of chords apart by spaces; empty where the screen has no such command.
  const char* window;
  const char* browser;
  const char* terminal;
  bool paused_only;  // the key is the show's while it plays
  const char* description;
};

std::span<const KeyRow> key_table();

struct Modifiers {
  bool ctrl = false, alt = false;  // Shift does not count: it only makes some keys' characters
};

// The command of a key on that screen; none when it is the show's. Names match in any case.
std::optional<Command> command_for(Screen screen, std::string_view key, Modifiers modifiers, bool paused);

// The help overlay: one line for each row of the table with keys on that screen ("Ctrl+Space /
// Pause  pause / go on"), the keys padded to one column, and a last line about the show's keys.
std::vector<std::string> help_lines(Screen screen);

}  // namespace viewer
