// SPDX-License-Identifier: GPL-3.0-or-later
// The help laid out to fit the screen it is shown on, from a large window down to the smallest
// window and a phone: one table of keys and words; two side by side where the screen is wide and
// short; each command's first key only; then the words wrapped beside their keys.
#pragma once

#include <string>
#include <vector>

#include "viewer/keys.h"
#include "viewer/overlay_pixels.h"

namespace viewer {

struct HelpEntry {
  std::string keys;        // every key of the line ("Space, K, Ctrl+Space, Pause")
  std::string first_keys;  // the first of each command's ("Space")
  std::string words;       // what they do
};

// The help's entries on a screen, from the key table, and the note after them.
std::vector<HelpEntry> help_entries(Screen screen);
std::string help_note(Screen screen);

// The lines of the help in a box of `columns` x `rows` characters, the note last; empty when no
// layout fits. Characters are counted as the screen shows them (one for "…"), not as bytes.
std::vector<std::string> lay_out_help(const std::vector<HelpEntry>& entries, const std::string& note, int columns,
                                      int rows);

// The help over a picture of width x height pixels, as text_box draws it at `scale` with a gap of
// 8 pixels around it, `foot` pixels at the bottom left free (for the line): in 8x16 glyphs at the
// largest whole scale up to a 480th of the height that fits, else in 8x8 glyphs; where even those
// do not fit, the narrowest layout, cut at the foot.
struct HelpOverlay {
  std::vector<std::string> lines;
  Glyphs glyphs = Glyphs::Tall;
  int scale = 1;
};
HelpOverlay help_overlay(const std::vector<HelpEntry>& entries, const std::string& note, int width, int height,
                         int foot);

}  // namespace viewer
