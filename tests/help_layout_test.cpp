// SPDX-License-Identifier: GPL-3.0-or-later
// The help laid out for its box: a table where there is room, two side by side on a short wide
// screen, the first keys only where narrower, the words wrapped on a phone, nothing wider or
// taller than the box and no word lost; over a picture, the largest glyphs that fit.
#include "viewer/help_layout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "display/display.h"

namespace {

using viewer::HelpEntry;

const std::vector<HelpEntry> kEntries = {
    {"Space, K, Ctrl+Space, Pause", "Space", "pause / play"},
    {"Left / Right", "Left / Right", "5 s back / on"},
    {"J, Ctrl+Left / L, Ctrl+Right", "J / L", "10 s back / on"},
    {", / .", ", / .", "one frame back / on, pausing first"},
    {"PageUp, Ctrl+Up / PageDown, Ctrl+Down", "PageUp / PageDown", "previous / next scene"},
    {"Home, Ctrl+Home, Ctrl+R / End", "Home / End", "the start / the closing screen"},
    {"0 … 9", "0 … 9", "0 % … 90 % of the show"},
    {"Q, Ctrl+Q, Ctrl+X", "Q", "quit"},
};
const std::string kNote = "Enter is the show's key: what any key did on the PC";

int length(const std::string& s) { return static_cast<int>(display::cp437_of_utf8(s).size()); }
std::string padded(std::string s, int width) { return s.append(width - length(s), ' '); }

// Every word of every entry and of the note, each text's in order.
void expect_every_word(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + " ";
  std::vector<std::string> texts;
  for (const HelpEntry& e : kEntries) texts.push_back(e.words);
  texts.push_back(kNote);
  for (const std::string& text : texts) {
    std::size_t at = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      const std::size_t found = all.find(word, at);
      ASSERT_NE(found, std::string::npos) << "\"" << word << "\" of \"" << text << "\" is lost";
      at = found + word.size();
    }
  }
}

struct Box {
  int columns, rows;
  const char* layout;
  std::string first_line;  // empty: not checked
};

TEST(HelpLayout, TheFirstLayoutThatFitsTheBox) {
  const Box boxes[] = {
      {100, 20, "one table", padded("Space, K, Ctrl+Space, Pause", 39) + "pause / play"},
      {140, 6, "two tables side by side",
       padded(padded("Space, K, Ctrl+Space, Pause", 30) + "pause / play", 67) +
           padded("PageUp, Ctrl+Up / PageDown, Ctrl+Down", 39) + "previous / next scene"},
      {56, 20, "the first keys", padded("Space", 19) + "pause / play"},
      {34, 30, "wrapped on a phone", padded("Space", 12) + "pause / play"},
      {20, 40, "wrapped on a narrow phone", ""},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.layout);
    const std::vector<std::string> lines = viewer::lay_out_help(kEntries, kNote, box.columns, box.rows);
    ASSERT_FALSE(lines.empty());
    if (!box.first_line.empty()) {
      EXPECT_EQ(lines.front(), box.first_line);
    }
    EXPECT_LE(static_cast<int>(lines.size()), box.rows);
    for (const std::string& line : lines) EXPECT_LE(length(line), box.columns) << line;
    expect_every_word(lines);
    EXPECT_EQ(lines.back().back(), 'C') << "the note comes last";
  }
}

TEST(HelpLayout, NoneWhenNothingFits) {
  EXPECT_TRUE(viewer::lay_out_help(kEntries, kNote, 34, 8).empty());
  EXPECT_TRUE(viewer::lay_out_help(kEntries, kNote, 0, 30).empty());
  EXPECT_TRUE(viewer::lay_out_help(kEntries, kNote, 100, 0).empty());
}

TEST(HelpLayout, OverAPictureTheLargestGlyphsThatFit) {
  struct Case {
    int width, height;
    viewer::Glyphs glyphs;
    int scale;
  };
  const Case cases[] = {
      {1280, 960, viewer::Glyphs::Tall, 2},
      {640, 480, viewer::Glyphs::Tall, 1},
      {320, 240, viewer::Glyphs::Short, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const viewer::HelpOverlay o = viewer::help_overlay(kEntries, kNote, c.width, c.height, 32);
    EXPECT_EQ(o.glyphs, c.glyphs);
    EXPECT_EQ(o.scale, c.scale);
    // The box, as text_box draws it, with its gap, clear of the foot.
    const viewer::OverlayPixels box = viewer::text_box(o.lines, o.glyphs);
    EXPECT_LE((box.width + 16) * o.scale, c.width);
    EXPECT_LE((box.height + 16) * o.scale, c.height - 32);
    expect_every_word(o.lines);
  }
}

// The hosts' own help, from the key table: whole in the smallest window (--scale 1, a 320x240
// picture) and on a phone 320 CSS pixels wide (34 columns of the page's 15 px monospace).
TEST(HelpLayout, TheKeyTablesHelpFitsTheSmallestWindowAndAPhone) {
  const viewer::HelpOverlay window = viewer::help_overlay(viewer::help_entries(viewer::Screen::Window),
                                                          viewer::help_note(viewer::Screen::Window), 320, 240, 0);
  const viewer::OverlayPixels box = viewer::text_box(window.lines, window.glyphs);
  EXPECT_LE((box.width + 16) * window.scale, 320);
  EXPECT_LE((box.height + 16) * window.scale, 240) << box.height << " pixels of help";
  const std::vector<std::string> phone = viewer::lay_out_help(viewer::help_entries(viewer::Screen::Browser),
                                                              viewer::help_note(viewer::Screen::Browser), 34, 40);
  EXPECT_FALSE(phone.empty());
}

}  // namespace
