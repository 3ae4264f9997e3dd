// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's start-up, failure and shutdown roads, through the capture tool.
#include <gtest/gtest.h>

#include "pc/memory.h"
#include "pc/process.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"
#include "tests/support/recording_host.h"

namespace {

using testing_support::run_capture;

// The output is compared whole, so any text left over from before the closing line would fail it.
TEST(Driver, ShowEndsWithTheClosingLineAloneOnAClearedScreen) {
  const auto& show = testing_support::full_show();
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.out, testing_support::kClosingLine);
}

TEST(Driver, ClosingLineLeavesTheCursorAfterTheLastCharacter) {
  testing_support::RecordingHost host;
  const pc::RunResult result = pc::run(host, scene64k::main);
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(pc::machine().mode, 3);
  // The closing line ends in column 24 of row 2 with the byte 0xB8, so the cursor waits one column
  // further on.
  EXPECT_EQ(result.cursor_row, 2);
  EXPECT_EQ(result.cursor_col, 25);
  EXPECT_EQ(result.text[pc::text_offset(24, 2)], 0xB8);
  EXPECT_EQ(result.text[pc::text_offset(24, 2) + 1], 0x0F) << "bright white on black";
  // The closing wait ends between two retraces.
  EXPECT_GE(result.time, host.frames.back().time);
  EXPECT_LT(result.time, host.frames.back().time + pc::kTicksPerRetrace);
  EXPECT_EQ(pc::live_blocks(), 0) << "both buffers released";
}

TEST(Driver, LastFramesHoldTheTwoSecondWait) {
  const auto& trace = testing_support::full_show().trace;
  const auto& wait = testing_support::scene_length("main");
  ASSERT_GE(trace.size(), wait.full);
  // The final wait of 2000 ms passes 140 or 141 retraces (2000 ms x 70.086 Hz), all named by the driver.
  std::size_t tail = 0;
  while (tail < trace.size() && trace[trace.size() - 1 - tail].scene == "main") ++tail;
  EXPECT_GE(tail, wait.full);
  EXPECT_LE(tail, wait.full + wait.slack);
  // Needed before the next index: with tail equal to the size, the subtraction would wrap below
  // zero.
  ASSERT_LT(tail, trace.size()) << "the switch-off precedes the wait";
  const double last_scene_end = trace[trace.size() - 1 - tail].ms;
  // Frames are stamped only at retraces, so the measured wait may miss 2000 ms by up to one frame
  // either way.
  EXPECT_LE(trace.back().ms - last_scene_end, 2000.0 + testing_support::kFrameMs);
  EXPECT_GE(trace.back().ms - last_scene_end, 2000.0 - testing_support::kFrameMs);
}

TEST(Driver, AllocationFailureReportsAndEndsWithStatusOne) {
  // Fails the first and then the second allocation. The messages must be the same, whichever
  // buffer is missing.
  for (const char* k : {"1", "2"}) {
    const auto result = run_capture({"--fail-alloc", k, "--console"});
    EXPECT_EQ(result.status, 1) << k;
    EXPECT_EQ(result.out,
              "                            Varnok 64K - by Brumaris\n\n\n"
              "■ Alocating memory... Fail!\n"
              "■ Error: No memory avaliable\n"
              "■ Unable to run the intro...\n")
        << k;
    for (const auto& r : result.trace) EXPECT_EQ(r.mode, 3) << "the console never leaves text mode";
  }
}

TEST(Driver, SecondAllocationFailureReleasesTheFirstBuffer) {
  testing_support::RecordingHost host;
  pc::RunOptions options;
  // The first buffer is already held when the second request fails, so zero live blocks at the end
  // means the error road released it.
  options.failing_allocation = 2;
  const pc::RunResult result = pc::run(host, scene64k::main, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(pc::live_blocks(), 0);
  // Title, two empty rows, then three messages put the last one in row 6. It is 28 characters
  // long, which leaves the cursor in column 29.
  EXPECT_EQ(result.cursor_row, 6);
  EXPECT_EQ(result.cursor_col, 29) << "cursor left after the second line of the error";
}

}  // namespace
