// SPDX-License-Identifier: GPL-3.0-or-later
// The command table's words, keys written for people, and the help overlay's lines.
#include "viewer/key_words.h"

#include <algorithm>
#include <cctype>

namespace viewer {

namespace {

// In the order of Command, as the keys' table.
// clang-format off
constexpr CommandWords kWords[] = {
    {"pause",           "pause / play", nullptr},
    {"shortBack",       "5 s back", "5 s back / on"},
    {"shortOn",         "5 s on", nullptr},
    {"back",            "10 s back", "10 s back / on"},
    {"on",              "10 s on", nullptr},
    {"stepBack",        "one frame back, pausing first", "one frame back / on, pausing first"},
    {"stepOn",          "one frame on, pausing first", nullptr},
    {"previousScene",   "previous scene; after 1 s of a scene, its start", "previous / next scene"},
    {"nextScene",       "next scene", nullptr},
    {"restart",         "the start, the show's key forgotten", "the start / the closing screen"},
    {"end",             "the closing screen", nullptr},
    {"percent",         "0 % … 90 % of the show", nullptr},
    {"slower",          "slower, down to 1/8", "slower (to 1/8) / faster (to 2x)"},
    {"faster",          "faster, up to 2x", nullptr},
    {"normalSpeed",     "normal speed", nullptr},
    {"loop",            "loop from A to B: sets A, then B, then none", nullptr},
    {"loopShow",        "loop the whole show on / off", nullptr},
    {"gentleFlashes",   "gentle flashes on / off", nullptr},
    {"fullscreen",      "fullscreen on / off", nullptr},
    {"leaveFullscreen", "leave fullscreen", nullptr},
    {"screenshot",      "save the frame as a PNG", nullptr},
    {"help",            "these keys", nullptr},
    {"quit",            "quit", nullptr},
    {"showKey",         "the show's key: what any key did on the PC", nullptr},
};
// clang-format on
static_assert(std::size(kWords) == static_cast<std::size_t>(Command::ShowKey) + 1, "the words of every command");

// Splits at each single space: "a b" gives two chords, an empty list none, and two spaces in a row
// an empty chord between them. The results are views into the caller's characters, so those must
// outlive them.
std::vector<std::string_view> chords(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    out.push_back(list.substr(0, space));
    list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
  }
  return out;
}

// Takes the prefix off only when something is left after it, so a chord that is just "Ctrl+" stays
// whole. The chord is changed only when the result is true.
bool prefixed(std::string_view& chord, std::string_view prefix) {
  if (chord.size() <= prefix.size() || chord.substr(0, prefix.size()) != prefix) return false;
  chord.remove_prefix(prefix.size());
  return true;
}

// Modifiers are taken off in the order Ctrl, Alt. After "Alt+" a "Ctrl+" is no longer looked for,
// and the rest would be shown as written, its letter not raised.
std::string shown_chord(std::string_view chord) {
  std::string out;
  if (prefixed(chord, "Ctrl+")) out += "Ctrl+";
  if (prefixed(chord, "Alt+")) out += "Alt+";
  if (chord.size() == 1 && std::isalpha(static_cast<unsigned char>(chord[0]))) {
    const char c = chord[0];
    // Case carries Shift in a bare letter: "N" is shown as "Shift+N" and "n" as "N". After a
    // modifier the case is dropped, so "Ctrl+n" and "Ctrl+N" both read "Ctrl+N".
    if (std::isupper(static_cast<unsigned char>(c)) && out.empty()) return "Shift+" + std::string(1, c);
    return out + static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (chord == "Escape") return out + "Esc";
  return out.append(chord);
}

}  // namespace

// The command's value is the index, so kWords must follow the enum's order. The assertion checks
// only the number of entries: two swapped ones would compile and give each command the other's
// words.
const CommandWords& words_of(Command command) { return kWords[static_cast<std::size_t>(command)]; }

// Goes through the key table, not kWords, so a command without a row there is not found. The name
// must match exactly, case included.
std::optional<Command> command_named(std::string_view name) {
  for (const KeyRow& row : key_table())
    if (name == words_of(row.command).name) return row.command;
  return std::nullopt;
}

std::string shown_keys(std::string_view list, std::string_view between) {
  const std::vector<std::string_view> all = chords(list);
  std::string out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!out.empty()) out += between;
    // Only the first and the tenth chord are compared; the eight between are taken to be 1 to 8.
    // Ten chords "0 1 2 … 9" become the one text "0 … 9", and the loop's own step after the 9
    // added here moves past the last digit.
    if (all[i] == "0" && i + 9 < all.size() && all[i + 9] == "9") {
      out += "0 \u2026 9";
      i += 9;
    } else {
      out += shown_chord(all[i]);
    }
  }
  return out;
}

// The lines' rows point into the key table and are not copies of it.
std::vector<KeyLine> key_lines(Screen screen) {
  const std::span<const KeyRow> table = key_table();
  std::vector<KeyLine> lines;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KeyRow& row = table[i];
    if (!*keys_of(row, screen)) continue;
    const CommandWords& words = words_of(row.command);
    KeyLine line{{&row}, shown_keys(keys_of(row, screen)), words.description};
    // A pair is joined by position: the row right after must be the other half, as shortOn after
    // shortBack, giving one line "5 s back / on". When only one half has a key on this screen,
    // that one stands alone with its own description.
    if (words.pair && i + 1 < table.size() && *keys_of(table[i + 1], screen)) {
      // Steps the loop's index too, so the second half does not get a line of its own.
      const KeyRow& next = table[++i];
      line.rows.push_back(&next);
      line.keys += " / " + shown_keys(keys_of(next, screen));
      line.description = words.pair;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> help_lines(Screen screen) {
  const std::vector<KeyLine> lines = key_lines(screen);
  std::size_t width = 0;
  // Columns of characters: "\u2026" is one, in three bytes.
  const auto columns = [](const std::string& s) {
    // Counts the bytes that begin a character, leaving out UTF-8's continuation bytes (10xxxxxx):
    // "0 … 9" is 7 bytes but 5 columns. Padding by bytes would shift that line's description two
    // columns to the left.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  for (const KeyLine& line : lines) width = std::max(width, columns(line.keys));
  std::vector<std::string> out;
  for (const KeyLine& line : lines)
    out.push_back(line.keys + std::string(width - columns(line.keys) + 2, ' ') + line.description);
  // This note must stay the last line, since help_note takes it with back(); it is there even when
  // no command has a key.
  out.push_back(screen == Screen::Browser ? "other keys: nothing, or the show's with the PC's keys on"
                                          : "other keys: nothing, or the show's with --pc-keys");
  return out;
}

}  // namespace viewer
