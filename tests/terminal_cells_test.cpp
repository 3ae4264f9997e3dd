// SPDX-License-Identifier: GPL-3.0-or-later
// Text screens as terminal cells: colours as the terminal takes them, the writer that rewrites
// only what changed, the closing text left behind, and the bound on bytes a second.
#include <gtest/gtest.h>

#include "apps/varnok64k-term/cell_writer.h"
#include "apps/varnok64k-term/cells.h"
#include "apps/varnok64k-term/rate_bound.h"
#include "pc/frame_copy.h"

namespace {

using terminal::Charset;
using terminal::Depth;
using terminal::Rgb;

// Checks how text screens become terminal output: the colour depth and nearest palette entries
// first, then cells, incremental writing and the closing text. The tests on cells start from
// text_frame(), alter a few bytes and pass its view to text_cells() or its raw bytes to
// closing_text(). The writer test depends on the order of its steps, because one CellWriter
// remembers what it wrote before. Expected colours are six-bit DAC values widened to eight bits,
// so 42 appears as 170 and 63 as 255.
TEST(TerminalColours, DepthFromTheEnvironment) {
  struct Case {
    const char* colorterm;
    int terminfo;
    Depth depth;
  } cases[] = {{"truecolor", 8, Depth::True},    {"24bit", -1, Depth::True},      {nullptr, 256, Depth::Indexed256},
               {"yes", 256, Depth::Indexed256},  {nullptr, 16, Depth::Indexed16}, {nullptr, -1, Depth::Indexed16},
               {nullptr, 0x1000000, Depth::True}};
  for (const Case& c : cases) EXPECT_EQ(terminal::colour_depth(c.colorterm, c.terminfo), c.depth) << c.terminfo;
}

TEST(TerminalColours, ChosenDepthAndTheBlackAroundThePicture) {
  const struct {
    const char* word;
    Depth depth;
    const char* black;
  } cases[] = {{"24bit", Depth::True, "\x1b[0;48;2;0;0;0m"},
               {"256", Depth::Indexed256, "\x1b[0;48;5;16m"},
               {"16", Depth::Indexed16, "\x1b[0;40m"},
               {"none", Depth::None, "\x1b[0m"}};
  for (const auto& c : cases) {
    Depth depth = Depth::True;
    EXPECT_TRUE(terminal::parse_depth(c.word, depth));
    EXPECT_EQ(depth, c.depth);
    EXPECT_EQ(terminal::black_background(c.depth), c.black);
  }
  Depth depth = Depth::True;
  EXPECT_FALSE(terminal::parse_depth("8", depth));
}

// The colour cube starts at 16 and counts 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215
// and 255. For {170, 0, 0} the nearest red is 175, level 3, which gives 16 + 108 = 124.
TEST(TerminalColours, NearestOf256And16) {
  struct Case {
    Rgb rgb;
    int of256, of16;
  } cases[] = {
      {{0, 0, 0}, 16, 0},        {{255, 255, 255}, 231, 15}, {{170, 0, 0}, 124, 1}, {{85, 255, 85}, 83, 10},
      {{100, 100, 100}, 241, 8}, {{8, 8, 8}, 232, 0},        {{0, 0, 170}, 19, 4},  {{255, 255, 85}, 227, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::nearest_256(c.rgb), c.of256) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
    EXPECT_EQ(terminal::nearest_16(c.rgb), c.of16) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
  }
  // Every colour of the 256 is its own nearest.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(terminal::nearest_256(terminal::colour_256(i)), i);
}

pc::FrameCopy text_frame() {
  pc::FrameCopy f;
  f.mode = pc::kModeText;
  for (int i = 0; i < pc::kTextBytes; i += 2) {
    f.bytes[i] = ' ';
    f.bytes[i + 1] = 0x07;
  }
  // Entry 7 light grey, 1 blue, 62 (attribute 14) yellow.
  f.dac[7 * 3] = f.dac[7 * 3 + 1] = f.dac[7 * 3 + 2] = 42;
  // An entry is three bytes in the order red, green, blue: + 2 sets blue alone, and the first two
  // of entry 62 make yellow.
  f.dac[1 * 3 + 2] = 42;
  f.dac[62 * 3] = f.dac[62 * 3 + 1] = 63;
  return f;
}

TEST(TerminalCells, TextCellsTakeTheDacAndCodePage437) {
  pc::FrameCopy f = text_frame();
  f.bytes[pc::text_offset(3, 2)] = 0xDB;             // full block
  f.bytes[pc::text_offset(3, 2) + 1] = 0x1E | 0x80;  // yellow on blue, blinking
  f.cursor_col = 5;
  f.cursor_row = 7;
  terminal::Cells cells;
  terminal::text_cells(f.view(), Charset::Utf8, cells);
  const terminal::Cell& c = cells.at(2, 1);
  EXPECT_STREQ(c.glyph.data(), "\xe2\x96\x88");
  EXPECT_EQ(c.fg, (Rgb{255, 255, 0}));
  EXPECT_EQ(c.bg, (Rgb{0, 0, 170}));
  EXPECT_TRUE(c.blink);
  EXPECT_EQ(cells.at(0, 0).fg, (Rgb{170, 170, 170}));
  EXPECT_EQ(cells.cursor_col, 5);
  EXPECT_EQ(cells.cursor_row, 7);
  terminal::text_cells(f.view(), Charset::Ascii, cells);
  EXPECT_STREQ(cells.at(2, 1).glyph.data(), "#");
}

// Where the locale is not UTF-8, every character the terminal is sent is ASCII, the nearest in look.
TEST(TerminalCharset, CodePage437AndTextAsAscii) {
  const struct {
    std::uint8_t ch;
    char ascii;
  } chars[] = {{'A', 'A'},  {0xC9, '+'}, {0xCD, '='}, {0xBA, '|'}, {0xC4, '-'}, {0xB3, '|'}, {0xDA, '+'}, {0xDB, '#'},
               {0xDF, '#'}, {0xB0, '.'}, {0x82, 'e'}, {0x9A, 'U'}, {0xFE, '#'}, {0x10, '>'}, {0x00, ' '}, {0xFF, ' '}};
  for (const auto& c : chars) EXPECT_EQ(terminal::cp437_ascii(c.ch), c.ascii) << int(c.ch);
  for (int ch = 0; ch < 256; ++ch) {
    const char a = terminal::cp437_ascii(static_cast<std::uint8_t>(ch));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << ch;
  }
  const struct {
    const char* utf8;
    const char* ascii;
  } texts[] = {{"paused \u2014 frame 12", "paused - frame 12"},
               {"\u25a0 Loading", "# Loading"},
               {"\u2554\u2550\u2557", "+=+"},
               {"wait\u2026", "wait..."},
               {"caf\u00e9", "cafe"},
               {"\u65e5", "?"},
               {"\xff broken", "? broken"}};
  for (const auto& t : texts) EXPECT_EQ(terminal::ascii_text(t.utf8), t.ascii) << t.utf8;
}

TEST(TerminalCells, OnlyChangedCellsAreWrittenAgain) {
  pc::FrameCopy f = text_frame();
  terminal::Cells cells;
  terminal::text_cells(f.view(), Charset::Utf8, cells);
  terminal::CellWriter writer;
  writer.place(3, 2);
  std::string first;
  writer.write(cells, Depth::True, first);
  EXPECT_GE(first.size(), 2000u);  // every cell once

  std::string same;
  writer.write(cells, Depth::True, same);
  EXPECT_EQ(same, "");

  f.bytes[pc::text_offset(10, 4)] = 'A';
  terminal::text_cells(f.view(), Charset::Utf8, cells);
  std::string one;
  writer.write(cells, Depth::True, one);
  // The cell at column 10, row 4 of the screen is the terminal's column 12, row 5.
  EXPECT_NE(one.find("\x1b[5;12H"), std::string::npos) << one;
  EXPECT_EQ(one.find(' '), std::string::npos) << one;
  EXPECT_EQ(std::count(one.begin(), one.end(), 'A'), 1) << one;
  EXPECT_LT(one.size(), 80u) << one;
}

TEST(TerminalCells, ClosingTextKeepsTheUsedCellsInTheirColours) {
  pc::FrameCopy f = text_frame();
  const char* line = "C:\\>";
  for (int i = 0; line[i]; ++i) f.bytes[pc::text_offset(1 + i, 2)] = static_cast<std::uint8_t>(line[i]);
  f.bytes[pc::text_offset(4, 2) + 1] = 0x0E;  // the prompt's '>' in yellow
  EXPECT_EQ(terminal::closing_text(f.bytes.data(), f.dac.data(), Depth::True, Charset::Utf8),
            "\x1b[0m\n"
            "\x1b[0;38;2;170;170;170;48;2;0;0;0mC:\\\x1b[0;38;2;255;255;0;48;2;0;0;0m>\x1b[0m\n");
  EXPECT_EQ(terminal::closing_text(f.bytes.data(), f.dac.data(), Depth::Indexed16, Charset::Utf8),
            "\x1b[0m\n\x1b[0;37;40mC:\\\x1b[0;93;40m>\x1b[0m\n");
  // NO_COLOR: the terminal's own colours.
  EXPECT_EQ(terminal::closing_text(f.bytes.data(), f.dac.data(), Depth::None, Charset::Ascii),
            "\x1b[0m\n\x1b[0mC:\\\x1b[0m>\x1b[0m\n");
}

// --max-rate: after each piece the next waits as long as the piece takes at the rate, and time
// spent idle is no credit for a burst.
TEST(TerminalRate, EachPieceWaitsForTheOneBefore) {
  using std::chrono::milliseconds;
  const auto t0 = terminal::RateBound::Clock::time_point{} + std::chrono::hours(1);
  terminal::RateBound unbounded;
  EXPECT_TRUE(unbounded.allows(t0));
  unbounded.sent(1'000'000, t0);
  EXPECT_TRUE(unbounded.allows(t0));
  terminal::RateBound rate(10'000);  // 10 bytes a millisecond
  EXPECT_TRUE(rate.allows(t0));
  rate.sent(5000, t0);
  const struct {
    int at_ms;
    bool allowed;
  } looks[] = {{0, false}, {499, false}, {500, true}};
  for (const auto& l : looks) EXPECT_EQ(rate.allows(t0 + milliseconds(l.at_ms)), l.allowed) << l.at_ms;
  // Idle until 3 s: the next piece waits its own time from when it went.
  rate.sent(1000, t0 + milliseconds(3000));
  EXPECT_FALSE(rate.allows(t0 + milliseconds(3099)));
  EXPECT_TRUE(rate.allows(t0 + milliseconds(3100)));
}

}  // namespace
