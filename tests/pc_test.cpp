// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC: console cells and cursor, the DAC, the retrace clock, the heap.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "tests/support/recording_host.h"

namespace {

// Exercises the emulated PC directly through its console, DAC, clock, keyboard and heap calls. The
// fixture resets the global machine and attaches a recording host before each test, and its
// helpers read cells and cursor straight from the machine's state. Two ways of writing text are
// set against each other: cprintf uses the current colours and lets a line feed keep the column,
// while printf leaves a cell's colours and returns to column 1. The timing tests move the clock
// with retrace waits and delays, then look at the recorded frames or the key state.
class PcTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::fresh_pc(host); }

  static std::uint8_t ch(int col, int row) { return pc::machine().text[pc::text_offset(col, row)]; }
  // A cell is two bytes, the character and then its colours, with the background in the high four
  // bits: background 1 and text 15 make 0x1F.
  static std::uint8_t attr(int col, int row) { return pc::machine().text[pc::text_offset(col, row) + 1]; }
  static std::pair<int, int> cursor() { return {pc::machine().cursor_col, pc::machine().cursor_row}; }
  static std::string row_text(int row, int from, int n) {
    std::string s;
    for (int col = from; col < from + n; ++col) s += static_cast<char>(ch(col, row));
    return s;
  }

  testing_support::RecordingHost host;
};

TEST_F(PcTest, TitleBarFillsRowOneAndLineFeedsKeepTheColumn) {
  // Cleared before the colours are chosen, so that unwritten cells hold 0x07 and not 0x1F.
  pc::clrscr();
  pc::textbackground(1);
  pc::textcolor(15);
  pc::cprintf(std::string(80, 'x').c_str());
  EXPECT_EQ(cursor(), std::make_pair(1, 2)) << "column 80 wraps";
  // From column 1 of row 2, two letters lead to column 3 and two line feeds to row 4.
  pc::cprintf("ab\n\n");
  EXPECT_EQ(cursor(), std::make_pair(3, 4)) << "a line feed keeps the column";
  pc::cprintf("\r");
  EXPECT_EQ(cursor(), std::make_pair(1, 4));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(attr(col, 1), 0x1F);
  EXPECT_EQ(attr(1, 3), 0x07) << "cells not written keep the clearing colours";
}

TEST_F(PcTest, PrintfKeepsCellColoursAndEndsLinesWithCrLf) {
  pc::textcolor(14);
  pc::textbackground(4);
  pc::clrscr();  // every cell 0x4E
  // Changed after the clearing to tell the cases apart: with the current colours the printed cells
  // would read 0x0E.
  pc::textbackground(0);
  pc::printf("ab\ncd");
  EXPECT_EQ(row_text(1, 1, 2), "ab");
  EXPECT_EQ(row_text(2, 1, 2), "cd");
  EXPECT_EQ(attr(1, 2), 0x4E) << "standard output leaves the colours alone";
  EXPECT_EQ(cursor(), std::make_pair(3, 2));
}

TEST_F(PcTest, LineEndOnTheLastRowScrollsUp) {
  pc::printf("top");
  pc::gotoxy(1, 25);
  pc::printf("bottom");
  pc::printf("\n");
  EXPECT_EQ(row_text(24, 1, 6), "bottom");
  EXPECT_EQ(row_text(25, 1, 6), "      ");
  EXPECT_EQ(row_text(1, 1, 3), "   ") << "row 1 scrolled off";
  EXPECT_EQ(cursor(), std::make_pair(1, 25));
  pc::gotoxy(1, 25);
  pc::cprintf("x\n");
  EXPECT_EQ(row_text(24, 1, 1), "x") << "cprintf scrolls below row 25 too";
}

TEST_F(PcTest, TheTwentyFifthLineWithoutLineEndDoesNotScroll) {
  for (int row = 1; row <= 25; ++row) {
    std::string line(79, static_cast<char>('A' + row));
    // Row 25 gets no line end, which would scroll the B line off row 1. Lines are 79 long because
    // an 80th character would wrap by itself.
    if (row < 25) line += '\n';
    pc::printf(line.c_str());
  }
  EXPECT_EQ(ch(1, 1), 'B');
  EXPECT_EQ(ch(79, 25), 'Z');
  EXPECT_EQ(ch(80, 25), ' ');
}

TEST_F(PcTest, DacKeepsSixBitsAndAutoIncrements) {
  pc::dac_write_index(255);
  // Six values fill entry 255 and then entry 0. Only the low six bits stay: 100 reads back as 36
  // and 64 as 0.
  for (std::uint8_t v : {100, 64, 63, 1, 2, 3}) pc::dac_write(v);
  pc::dac_read_index(255);
  EXPECT_EQ(pc::dac_read(), 36);
  EXPECT_EQ(pc::dac_read(), 0);
  EXPECT_EQ(pc::dac_read(), 63);
  EXPECT_EQ(pc::dac_read(), 1) << "entry 255 is followed by entry 0";
}

TEST_F(PcTest, ModeSetsLoadTheirDefaultPalettes) {
  pc::set_mode(0x13);
  const auto& dac = pc::machine().dac;
  EXPECT_EQ((std::array<int, 3>{dac[0], dac[1], dac[2]}), (std::array<int, 3>{0, 0, 0}));
  // An entry takes three components, so offset 45 is entry 15 and offset 60 below is entry 20.
  EXPECT_EQ((std::array<int, 3>{dac[45], dac[46], dac[47]}), (std::array<int, 3>{63, 63, 63}));
  pc::set_mode(3);
  EXPECT_EQ((std::array<int, 3>{dac[60], dac[61], dac[62]}), (std::array<int, 3>{42, 21, 0})) << "entry 20 brown";
  EXPECT_EQ((std::array<int, 3>{dac[189], dac[190], dac[191]}), (std::array<int, 3>{63, 63, 63})) << "entry 63";
  EXPECT_EQ(dac[64 * 3], 0) << "entries above 63 are black";
  EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(PcTest, RetraceWaitsAndDelaysProduceFramesAtTheirTimes) {
  pc::wait_retrace();
  pc::wait_retrace();
  ASSERT_EQ(host.frames.size(), 2u) << "a second wait made at once returns one frame later";
  EXPECT_EQ(host.frames[0].time, pc::kTicksPerRetrace);
  EXPECT_EQ(host.frames[1].number, 1u);
  pc::delay(1000);
  // 1000 ms from a retrace pass 70 more retraces (70.086 per second).
  EXPECT_EQ(host.frames.size(), 72u);
  // The delay ends exactly 1000 ms after the second retrace and does not run on to the next one.
  EXPECT_EQ(pc::now(), 2 * pc::kTicksPerRetrace + 1000 * pc::kTicksPerMs);
  EXPECT_EQ(host.frames.back().scene, "main");
}

TEST_F(PcTest, AWaitingKeyStaysWaiting) {
  EXPECT_EQ(pc::kbhit(), 0);
  pc::press_key_at(pc::now() + 5 * pc::kTicksPerMs);
  EXPECT_EQ(pc::kbhit(), 0);
  // Ends at the very tick the key is due, which already counts as waiting.
  pc::delay(5);
  EXPECT_NE(pc::kbhit(), 0);
  EXPECT_NE(pc::kbhit(), 0);
}

// A key at a frame is waiting from the moment that frame is shown, and in that run only.
TEST(PcRun, KeyAtFrameWaitsFromThatFrame) {
  // Static, so that the lambda can use it without a capture; one with captures would not convert
  // to the plain function pointer.
  static int frames_seen;
  void (*const show)() = [] {
    // The limit of 100 ends the run in which no key comes.
    for (frames_seen = 0; !pc::kbhit() && frames_seen < 100; ++frames_seen) pc::wait_retrace();
  };
  testing_support::RecordingHost host;
  pc::RunOptions options;
  options.key_at_frame = 5;
  pc::run(host, show, options);
  EXPECT_EQ(frames_seen, 6) << "frames 0 to 5";
  // Run again without options to show that the key of the first run is not carried over.
  pc::run(host, show);
  EXPECT_EQ(frames_seen, 100);
}

TEST_F(PcTest, InjectedAllocationFailure) {
  // Counts allocations from here: the first succeeds and the second returns null without adding a
  // live block.
  pc::fail_allocation(2);
  void* a = pc::malloc(64000);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(pc::malloc(64000), nullptr);
  EXPECT_EQ(pc::live_blocks(), 1);
  pc::free(a);
  EXPECT_EQ(pc::live_blocks(), 0);
}

}  // namespace
