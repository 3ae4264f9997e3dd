// SPDX-License-Identifier: GPL-3.0-or-later
// How many frames each scene lasts, played out and with a key waiting from its start, against the
// table of scene lengths: the retraces of its frame loop, its set-up, its fades, flashes and waits.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/capture_run.h"

namespace {

using testing_support::full_show;
using testing_support::run_capture;
using testing_support::scene_length;
using testing_support::SceneLength;

TEST(SceneLengths, EverySceneInFullAndWithAKeyFromTheStartOfTheShow) {
  const auto& keyed = testing_support::cached_capture({"--key-at-ms", "0"});
  ASSERT_EQ(full_show().status, 0);
  ASSERT_EQ(keyed.status, 0);
  for (const SceneLength& row : testing_support::kSceneLengths) {
    EXPECT_EQ(full_show().scene(row.scene).size(), row.full) << row.scene;
    EXPECT_EQ(keyed.scene(row.scene).size(), row.with_key) << row.scene;
  }
}

// The key comes with the last frame of the scene before, so the scene sees it from its set-up on.
TEST(SceneLengths, KeyFromTheEndOfTheSceneBefore) {
  for (const char* scene : {"ZoomVarnok", "PixelTunnel", "Diamante", "RotaSinus", "Respects"}) {
    const auto skipped = run_capture({"--key-at-frame", std::to_string(full_show().first_frame(scene) - 1)});
    EXPECT_EQ(skipped.status, 0) << scene;
    EXPECT_EQ(skipped.scene(scene).size(), scene_length(scene).with_key) << scene;
  }
}

}  // namespace
