// SPDX-License-Identifier: GPL-3.0-or-later
// Laying out the help: the first of its layouts that fits the box.
#include "viewer/help_layout.h"

#include <algorithm>

#include "display/display.h"
#include "viewer/key_words.h"

namespace viewer {

namespace {

int length(const std::string& text) { return static_cast<int>(display::cp437_of_utf8(text).size()); }

std::string padded(std::string text, int width) { return text.append(std::max(0, width - length(text)), ' '); }

// The words in lines of at most `width` characters, a word longer than that cut where it must.
std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> lines{""};
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, space - at);
    at = space + 1;
    while (length(word) > width) {
      // Cut at a character, not inside one of UTF-8's sequences.
      std::size_t cut = 0;
      for (int n = 0; cut < word.size() && n < width; ++n) do
          ++cut;
        while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80);
      if (!lines.back().empty()) lines.emplace_back();
      lines.back() = word.substr(0, cut);
      lines.emplace_back();
      word.erase(0, cut);
    }
    if (word.empty()) continue;
    if (!lines.back().empty() && length(lines.back()) + 1 + length(word) > width) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

using Keys = std::string HelpEntry::*;

// Keys in a column as wide as the widest, the words after them.
std::vector<std::string> table(const std::vector<HelpEntry>& entries, Keys keys) {
  int width = 0;
  for (const HelpEntry& e : entries) width = std::max(width, length(e.*keys));
  std::vector<std::string> lines;
  for (const HelpEntry& e : entries) lines.push_back(padded(e.*keys, width + 2) + e.words);
  return lines;
}

// The first half's table beside the second's.
std::vector<std::string> side_by_side(const std::vector<HelpEntry>& entries, Keys keys) {
  const auto half = entries.begin() + static_cast<std::ptrdiff_t>((entries.size() + 1) / 2);
  const std::vector<std::string> left = table({entries.begin(), half}, keys),
                                 right = table({half, entries.end()}, keys);
  int width = 0;
  for (const std::string& line : left) width = std::max(width, length(line));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < left.size(); ++i)
    lines.push_back(i < right.size() ? padded(left[i], width + 3) + right[i] : left[i]);
  return lines;
}

// Keys in a column of at most a third of the box, the words wrapped beside them; keys wider than
// the column stand on a line of their own.
std::vector<std::string> wrapped_table(const std::vector<HelpEntry>& entries, Keys keys, int columns) {
  int width = 0;
  for (const HelpEntry& e : entries)
    if (length(e.*keys) <= columns / 3) width = std::max(width, length(e.*keys));
  const int words = columns - width - 2;
  std::vector<std::string> lines;
  if (words < 8) return lines;
  for (const HelpEntry& e : entries) {
    std::string first = e.*keys;
    if (length(first) > width) {
      for (std::string& line : wrapped(first, columns)) lines.push_back(std::move(line));
      first.clear();
    }
    for (const std::string& line : wrapped(e.words, words)) {
      lines.push_back(padded(first, width + 2) + line);
      first.clear();
    }
  }
  return lines;
}

bool fits(const std::vector<std::string>& lines, int columns, int rows) {
  if (lines.empty() || static_cast<int>(lines.size()) > rows) return false;
  return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return length(l) <= columns; });
}

}  // namespace

std::vector<HelpEntry> help_entries(Screen screen) {
  std::vector<HelpEntry> entries;
  for (const KeyLine& line : key_lines(screen)) {
    HelpEntry e{line.keys, "", line.description};
    for (const KeyRow* row : line.rows) {
      const std::string_view keys = keys_of(*row, screen);
      // The digits are one key: "0 … 9".
      const std::string_view first = row->command == Command::Percent ? keys : keys.substr(0, keys.find(' '));
      e.first_keys += (e.first_keys.empty() ? "" : " / ") + shown_keys(first);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string help_note(Screen screen) { return help_lines(screen).back(); }

std::vector<std::string> lay_out_help(const std::vector<HelpEntry>& entries, const std::string& note, int columns,
                                      int rows) {
  if (columns <= 0 || rows <= 0) return {};
  const std::vector<std::string> notes = wrapped(note, columns);
  const int room = rows - static_cast<int>(notes.size());
  for (Keys keys : {&HelpEntry::keys, &HelpEntry::first_keys}) {
    for (auto layout : {table, side_by_side}) {
      std::vector<std::string> lines = layout(entries, keys);
      if (!fits(lines, columns, room)) continue;
      lines.insert(lines.end(), notes.begin(), notes.end());
      return lines;
    }
  }
  std::vector<std::string> lines = wrapped_table(entries, &HelpEntry::first_keys, columns);
  if (!fits(lines, columns, room)) return {};
  lines.insert(lines.end(), notes.begin(), notes.end());
  return lines;
}

HelpOverlay help_overlay(const std::vector<HelpEntry>& entries, const std::string& note, int width, int height,
                         int foot) {
  // The box's margin of 4 and the gap of 8 around it, on both sides.
  const auto cells = [&](int scale, int across) { return (across / scale - 24) / 8; };
  const auto lines = [&](Glyphs g, int scale) { return ((height - foot) / scale - 24) / glyph_height(g); };
  for (int scale = std::max(1, height / 480); scale >= 1; --scale) {
    HelpOverlay o{lay_out_help(entries, note, cells(scale, width), lines(Glyphs::Tall, scale)), Glyphs::Tall, scale};
    if (!o.lines.empty()) return o;
  }
  HelpOverlay o{lay_out_help(entries, note, cells(1, width), lines(Glyphs::Short, 1)), Glyphs::Short, 1};
  if (o.lines.empty()) o.lines = lay_out_help(entries, note, cells(1, width), 1000);
  return o;
}

}  // namespace viewer
