// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's commands and the one table of every fact about them: their keys on each screen,
// whether a held key repeats them, when they apply (here), their names for the page and their
// words for the help and the docs (key_words.h: the page's module, which decides what a key does,
// carries no words). Keys are named as the hosts map them: a printable key is the character
// it types ("k", "L", "?", "[", "5"), others by name ("Space", "Enter", "Escape", "Backspace",
// "Left", "Right", "Up", "Down", "PageUp", "PageDown", "Home", "End", "Pause", "F1" to "F12"); a
// chord puts "Ctrl+" or "Alt+" before. Enter is the show's key; every other key the table does not
// use only says so, unless the viewer asked for the PC's keys (then it is the show's too).
#pragma once

#include <optional>
#include <span>
#include <string_view>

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
};

// Every command once, in the order of Command.
std::span<const KeyRow> key_table();
const KeyRow& row_of(Command command);
const char* keys_of(const KeyRow& row, Screen screen);

struct Modifiers {
  bool ctrl = false, alt = false;  // Shift is in the character a key types
};

// The command of a key on that screen, if any.
std::optional<Command> command_for(Screen screen, std::string_view key, Modifiers modifiers);

// What a key does: a command of the viewer's; the show's key; a word on the line that Enter is the
// show's key; nothing (a held key that does not repeat); or nothing of the viewer's, left to the
// host (a modifier alone, and in a browser the chords and named keys the table does not use: the
// PC's keys there are the characters).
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

// What a key not in the table does, said once on the line.
inline constexpr char kShowKeyHint[] = "Enter is the show's key";

}  // namespace viewer
