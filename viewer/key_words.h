// SPDX-License-Identifier: GPL-3.0-or-later
// The command table's words: each command's name for the page and its description for the help
// and the docs, the keys as people read them, and the help overlay's lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/keys.h"

namespace viewer {

struct CommandWords {
  const char* name;         // the page's name of the command
  const char* description;  // for the help and the docs
  // The description of this command and the next on one line ("5 s back / on"); null when alone.
  const char* pair;
};

const CommandWords& words_of(Command command);
std::optional<Command> command_named(std::string_view name);

// A list of chords as people read them: "K" for "k", "Shift+L" for "L", "0 \u2026 9" for the
// digits, "Esc" for "Escape", apart by `between`.
std::string shown_keys(std::string_view chords, std::string_view between = ", ");

// One line of the keys: the rows (one, or a pair) it tells, their keys and their words.
struct KeyLine {
  std::vector<const KeyRow*> rows;
  std::string keys, description;
};
std::vector<KeyLine> key_lines(Screen screen);

// The help overlay: each of key_lines, the keys padded to one column, and a last line about the
// keys the table does not use.
std::vector<std::string> help_lines(Screen screen);

}  // namespace viewer
