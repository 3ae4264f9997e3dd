// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics kernel on small fixtures: lines, 8x8 text, jitter, and the generator behind it.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "inc64k/inc64k.h"
#include "pc/rand.h"
#include "tests/support/recording_host.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Each test starts on a fresh machine, so the random generator is back at its start whatever ran
// before; the tests that expect exact values depend on it.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::fresh_pc(host); }
  testing_support::RecordingHost host;
};

// Lights the line into a buffer that records the order of its pixels.
Points DrawnPoints(int x1, int y1, int x2, int y2) {
  // The scan goes row by row and left to right, so the points come back in that order whichever
  // end the line was drawn from. Pixels are told by the colour 9 on a buffer of zeros.
  std::vector<unsigned char> buffer(64000, 0);
  Line(x1, y1, x2, y2, 9, buffer.data());
  Points lit;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (buffer[y * 320 + x] == 9) lit.emplace_back(x, y);
  return lit;
}

TEST_F(KernelTest, LineLightsTheStepsOfTheTieRule) {
  struct Case {
    int x1, y1, x2, y2;
    Points lit;
  };
  // A pixel exactly halfway steps towards the end point. From 0,0 to 4,1 the line is at y 0.5 when
  // x is 2 and lights 2,1; drawn from 4,1 to 0,0 it lights 2,0 there. Swapping the ends of a line
  // can therefore change its pixels.
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {7, 7, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases) {
    Points expected = c.lit;
    // Brings the points into the order of the scan in DrawnPoints, by y and then by x.
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    EXPECT_EQ(DrawnPoints(c.x1, c.y1, c.x2, c.y2), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(KernelTest, Write8x8ShiftsEachGlyphOneColumnRight) {
  IniFont8x8();
  // Glyph 1 is replaced after the font is loaded, so that the test knows each of its bits.
  for (unsigned char& row : Chars8x8[1]) row = 0;
  Chars8x8[1][0] = 0x81;  // bit 7 and bit 0 of the top row
  Chars8x8[1][1] = 0xFF;
  std::vector<unsigned char> buffer(64000, 0);
  // Two cells of glyph 1; the 0 ends the text and is not drawn.
  const char text[] = {1, 1, 0};
  Write8x8(16, 10, text, 5, buffer.data());
  for (int cell = 0; cell < 2; ++cell) {
    const int x = 16 + 8 * cell;
    EXPECT_EQ(buffer[10 * 320 + x], 0) << "column 0 of a cell is never lit";
    EXPECT_EQ(buffer[10 * 320 + x + 1], 5) << "bit 7 shows in column 1";
    EXPECT_EQ(buffer[10 * 320 + x + 7], 0) << "bit 0 never shows";
    EXPECT_EQ(buffer[11 * 320 + x], 0);
    // The full row 0xFF lights only seven pixels, x 17 to 23 in the first cell, because the shift
    // pushes bit 0 out.
    for (int col = 1; col < 8; ++col) EXPECT_EQ(buffer[11 * 320 + x + col], 5);
  }
  int touched = 0;
  for (unsigned char b : buffer) touched += b != 0;
  // Each cell lights one pixel in its top row and seven in the next, 16 in all, so this also shows
  // that nothing outside the two cells was written.
  EXPECT_EQ(touched, 2 * (1 + 7));
}

TEST_F(KernelTest, Write8x8OfBlankTextChangesNothing) {
  IniFont8x8();
  std::vector<unsigned char> buffer(64000, 3);
  Write8x8(0, 0, "", 9, buffer.data());
  // Unlit pixels keep what was there: the spaces leave the background of 3 as it is instead of
  // painting it 0.
  Write8x8(0, 0, "    ", 9, buffer.data());
  EXPECT_EQ(buffer, std::vector<unsigned char>(64000, 3));
  EXPECT_EQ(StrLen(""), 0);
  EXPECT_EQ(StrLen("Varnok"), 6);
}

TEST_F(KernelTest, RomFontHoldsTheStandardLetterA) {
  IniFont8x8();
  const unsigned char a[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  for (int row = 0; row < 8; ++row) EXPECT_EQ(Chars8x8[static_cast<unsigned char>('A')][row], a[row]);
}

// The first step gives state 22695478, and 22695478 / 65536 rounded down is 346. The sequence
// depends on every earlier call, so the order of these checks matters.
TEST_F(KernelTest, RandStartsFromStateOne) {
  // state = state * 22695477 + 1, bits 16 to 30.
  EXPECT_EQ(pc::rand(), 346);
  EXPECT_EQ(pc::rand(), 130);
  EXPECT_EQ(pc::rand(), 10982);
  EXPECT_EQ(pc::rand(), 1090);
}

TEST_F(KernelTest, FlipaPosAddsZeroToTwoAndUsesOneValue) {
  std::set<int> seen;
  // Enough draws for each of the three offsets to turn up; the sequence is the same in every run,
  // so the count of 3 below cannot fail by chance.
  for (int i = 0; i < 300; ++i) {
    const int v = FlipaPos(90.0f);
    EXPECT_GE(v, 90);
    EXPECT_LE(v, 92);
    seen.insert(v);
    // The fraction is dropped, so 0.5 with the largest offset gives 2, not 3.
    const int w = FlipaPos(0.5f);
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 2);
  }
  EXPECT_EQ(seen.size(), 3u);
  // Putting the machine back before each draw makes FlipaPos and the direct call to rand see the
  // same first value: 346 % 3 is 1, so both sides are 11.
  testing_support::fresh_pc(host);
  const int first = FlipaPos(10.0f);
  testing_support::fresh_pc(host);
  EXPECT_EQ(first, 10 + pc::rand() % 3);
}

TEST_F(KernelTest, ClsAndFlipMoveWholeBuffers) {
  std::vector<unsigned char> buffer(64000);
  // The values wrap at 256, and a row of 320 moves the pattern by 2240 % 256 = 192, so
  // neighbouring rows differ and a copy that is off by one row or one pixel would show.
  for (int i = 0; i < 64000; ++i) buffer[i] = static_cast<unsigned char>(i * 7);
  const std::vector<unsigned char> pattern = buffer;
  // The graphics mode is set first, because Flip's result is read back from the machine's screen.
  IniMode(0x13);
  Flip(buffer.data());
  EXPECT_EQ(std::vector<unsigned char>(pc::machine().screen.begin(), pc::machine().screen.end()), pattern);
  Cls(buffer.data());
  EXPECT_EQ(buffer, std::vector<unsigned char>(64000, 0));
}

}  // namespace
