// SPDX-License-Identifier: GPL-3.0-or-later
// The opening scene: the bobbing dot, the greeting from frame 501 and the fake ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

using testing_support::CaptureResult;
using testing_support::DumpedFrame;
using testing_support::full_show;
using testing_support::run_capture;
using testing_support::TraceRecord;

using testing_support::kFrameMs;
using testing_support::text_line;

// Checks the opening scene through captured runs, by pictures, texts, times and frame counts. The
// suite set-up finds the scene's bounds in the full run, then asks once for a capture that dumps
// the frames the picture tests look at; Loop and the fake ending's test read from that shared
// capture. InMode separates a scene's trace records by video mode, 19 for the dot's loop and 3 for
// the text screen after it.
std::vector<TraceRecord> InMode(const std::vector<TraceRecord>& frames, int mode) {
  std::vector<TraceRecord> out;
  for (const auto& r : frames)
    if (r.mode == mode) out.push_back(r);
  return out;
}

testing_support::Pixels Lit(const DumpedFrame& f) { return testing_support::lit(f.bytes); }

class LaConaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    first = full_show().first_frame("LaCona");
    // Takes the frame before ZoomVarnok as the end of LaCona, so the two scenes must stay
    // neighbours.
    last = full_show().first_frame("ZoomVarnok") - 1;
    // The picture of loop frame v is on the screen from the retrace of frame v + 1.
    std::string list;
    // Loop can be asked only for these values of v; a test that needs another must add it here.
    for (int v : {0, 1, 2, 500, 501}) list += std::to_string(first + 1 + v) + ",";
    list += std::to_string(last);
    dumps = &testing_support::cached_capture({}, list);
  }
  static const DumpedFrame& Loop(int v) { return dumps->dumped(first + 1 + v); }

  static inline std::uint64_t first, last;
  static inline const CaptureResult* dumps;
};

TEST_F(LaConaTest, DotBobsAloneUntilTheGreetingOfFrame501) {
  struct Case {
    int v, row;
  };
  for (const Case c : {Case{0, 140}, Case{1, 139}, Case{2, 139}}) {
    const auto lit = Lit(Loop(c.v));
    // Asserted, because the first element is read next and an empty set has none.
    ASSERT_EQ(lit.size(), 1u) << c.v;
    EXPECT_EQ(*lit.begin(), std::make_pair(160, c.row)) << c.v;
    EXPECT_EQ(Loop(c.v).pixel(160, c.row), 15) << c.v;
  }
  EXPECT_EQ(Lit(Loop(500)).size(), 1u) << "no text up to frame 500";
  const auto lit = Lit(Loop(501));
  int text = 0;
  for (auto [x, y] : lit) {
    // Row 60 parts the greeting from the dot, which starts at row 140; the greeting itself must
    // stay within rows 20 to 29.
    if (y < 60) {
      ++text;
      EXPECT_GE(x, 20);
      EXPECT_GE(y, 20);
      EXPECT_LT(y, 30);
    }
  }
  EXPECT_GT(text, 50) << "the greeting near the top-left corner";
  EXPECT_EQ(lit.size() - text, 1u) << "and the dot";
}

TEST_F(LaConaTest, FakeEndingTextsAndPauses) {
  const DumpedFrame& f = dumps->dumped(last);
  ASSERT_EQ(f.mode, 3);
  EXPECT_EQ(f.text_row(1), text_line("\xFE Varnok 64k - Presented at Corvantel Esmerin Net I - Brumaris"));
  EXPECT_EQ(f.text_row(2), text_line("C:\\>"));
  EXPECT_EQ(f.text_row(5), text_line(std::string(27, ' ') + "That's all????"));
  EXPECT_EQ(f.text_row(7), text_line(std::string(31, ' ') + "Don't Fuck!"));
  for (int r : {3, 4, 6, 8}) EXPECT_EQ(f.text_row(r), text_line("")) << r;

  const auto text = InMode(full_show().scene("LaCona"), 3);
  const double start = text.front().ms - kFrameMs;  // the mode set follows a retrace
  // Two changes are expected, 2000 ms after the mode set and 1500 ms after that.
  testing_support::expect_shown_after(testing_support::change_times(text), {start + 2000.0, start + 3500.0});
  EXPECT_EQ(text.back().cursor_row, 7);
  // 31 spaces and 11 characters fill columns 1 to 42, so the cursor rests on 43: no line end
  // follows the last text.
  EXPECT_EQ(text.back().cursor_col, 43);
}

TEST_F(LaConaTest, FrameCountsWithAndWithoutAKey) {
  // 800 loop frames and the retrace before the mode set; then the console waits.
  const auto full = full_show().scene("LaCona");
  EXPECT_EQ(full.size(), testing_support::scene_length("LaCona").full);
  EXPECT_EQ(InMode(full, 19).size(), 801u);
  // The key is already waiting when the scene begins, so the 800 loop frames drop out and just the
  // retrace before the mode set stays in mode 19.
  const auto keyed = run_capture({"--key-at-frame", std::to_string(first - 1)}).scene("LaCona");
  EXPECT_EQ(keyed.size(), testing_support::scene_length("LaCona").with_key);
  EXPECT_EQ(InMode(keyed, 19).size(), 1u);
  EXPECT_EQ(InMode(keyed, 3).size(), InMode(full, 3).size()) << "the fake ending plays in full";
}

}  // namespace
