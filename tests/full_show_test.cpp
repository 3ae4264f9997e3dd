// SPDX-License-Identifier: GPL-3.0-or-later
// The whole show through the capture tool: its scenes in order, its end, its repeatability, and a
// golden of every frame's checksums. When the show changes on purpose, regenerate the golden with
// scripts/update-golden (this test run with VARNOK_UPDATE_GOLDEN=1) and commit it with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/capture_run.h"
#include "tests/support/golden.h"

namespace {

using testing_support::full_show;

bool UpdateAsked() {
  const char* update = std::getenv("VARNOK_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

TEST(FullShow, EverySceneInOrderThenTheClosingLineAndTheSameTraceAgain) {
  const auto& show = full_show();
  ASSERT_EQ(show.status, 0);
  EXPECT_EQ(show.scene_order(), testing_support::show_order());

  const auto again = testing_support::run_capture({"--console"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, testing_support::kClosingLine);
  ASSERT_EQ(again.trace.size(), show.trace.size());
  for (std::size_t k = 0; k < show.trace.size(); ++k)
    ASSERT_EQ(again.trace[k], show.trace[k]) << "first difference between two runs";
}

TEST(FullShow, MatchesTheGoldenFrameForFrame) {
  if (UpdateAsked()) {
    ASSERT_EQ(full_show().status, 0) << full_show().err;
    testing_support::write_golden(full_show().trace);
  }
  testing_support::expect_golden(full_show().trace);
}

}  // namespace
