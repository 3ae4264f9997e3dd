// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's commands and the one table of every fact about them: their keys on each screen,
// whether a held key repeats them, when they apply, their names for the page and their words for
// the help and the docs. Keys are named as the hosts map them: a printable key is the character
// it types ("k", "L", "?", "[", "5"), others by name ("Space", "Enter", "Escape", "Backspace",
// "Left", "Right", "Up", "Down", "PageUp", "PageDown", "Home", "End", "Pause", "F1" to "F12"); a
// chord puts "Ctrl+" or "Alt+" before. Enter is the show's key; every other key the table does not
// use only says so, unless the viewer asked for the PC's keys (then it is the show's too).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

enum class Command {
  Pause,  // toggles
  ShortBack,
  ShortOn,
  Back,  // 10 s
  On,
  StepBack,  // pausing first
  StepOn,
  PreviousScene,
  NextScene,
  Restart,  // the start, the viewer's key forgotten
  End,      // the closing screen
  Percent,  // a tenth of the show per digit
  Slower,
  Faster,
  NormalSpeed,
  Loop,      // A, then B, then none
  LoopShow,  // toggles
  GentleFlashes,
  Fullscreen,
  LeaveFullscreen,
  Screenshot,
  Help,
  Quit,
  ShowKey,  // what any key did on the PC
};

enum class Screen { Window, Browser, Terminal };

enum class Applies { Always, Playing };

struct KeyRow {
  Command command;
  // Each a list of chords apart by spaces, the first the one to show first; empty where the
  // screen has no such command.
  const char* window;
  const char* browser;
  const char* terminal;
  bool repeats;  // a held key does it again
  Applies applies;
  const char* name;         // the page's name of the command
  const char* description;  // for the help and the docs
  // The description of this row and the next on one line ("5 s back / on"); null when alone.
  const char* pair;
};

// Every command once, in the order of Command.
std::span<const KeyRow> key_table();
const KeyRow& row_of(Command command);
std::optional<Command> command_named(std::string_view name);
const char* keys_of(const KeyRow& row, Screen screen);

struct Modifiers {
  bool ctrl = false, alt = false;  // Shift is in the character a key types
};

// The command of a key on that screen, if any.
std::optional<Command> command_for(Screen screen, std::string_view key, Modifiers modifiers);

// What a key does: a command of the viewer's; the show's key; a word on the line that Enter is the
// show's key; nothing (a held key that does not repeat); or nothing of the viewer's, left to the
// host (a modifier alone, and in a browser the chords and keys it keeps for itself).
enum class KeyUse { Command, Show, Hint, None, Host };
struct KeyAction {
  KeyUse use = KeyUse::Host;
  Command command = Command::Pause;
  int digit = 0;  // Percent's
  bool operator==(const KeyAction&) const = default;
};
// `key` empty: a key with no name (a modifier alone). `pc_keys`: every key the table does not use
// is the show's, as on the PC.
KeyAction key_action(Screen screen, std::string_view key, Modifiers modifiers, bool held, bool pc_keys);

// A list of chords as people read them: "K" for "k", "Shift+L" for "L", "0 … 9" for the digits,
// "Esc" for "Escape", apart by `between`.
std::string shown_keys(std::string_view chords, std::string_view between = ", ");

// One line of the keys: the rows (one, or a pair) it tells, their keys and their words.
struct KeyLine {
  std::vector<const KeyRow*> rows;
  std::string keys, description;
};
std::vector<KeyLine> key_lines(Screen screen);

// The help overlay: each of key_lines, the keys padded to one column, and a last line about the
// show's key.
std::vector<std::string> help_lines(Screen screen);

// What a key not in the table does, said once on the line.
inline constexpr char kShowKeyHint[] = "Enter is the show's key";

}  // namespace viewer
