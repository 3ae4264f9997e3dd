// SPDX-License-Identifier: GPL-3.0-or-later
// A run's timeline is the capture tool's: each scene's first frame and the last frame, without a
// key and with one.
#include "viewer/timeline.h"

#include <gtest/gtest.h>

#include "scene64k/kept_state.h"
#include "tests/support/capture_run.h"

namespace {

viewer::Timeline captured(const testing_support::CaptureResult& run) {
  viewer::Timeline t;
  for (const std::string& scene : run.scene_order()) t.scenes.push_back({run.first_frame(scene), scene});
  t.last = run.trace.back().frame;
  return t;
}

void expect_equal(const viewer::Timeline& got, const viewer::Timeline& want) {
  EXPECT_EQ(got.last, want.last);
  ASSERT_EQ(got.scenes.size(), want.scenes.size());
  for (std::size_t i = 0; i < want.scenes.size(); ++i) {
    EXPECT_EQ(got.scenes[i].scene, want.scenes[i].scene);
    EXPECT_EQ(got.scenes[i].frame, want.scenes[i].frame) << want.scenes[i].scene;
  }
}

TEST(Timeline, IsTheCapturesWithoutAKeyAndWithOne) {
  viewer::KeptShow<scene64k::KeptState> show(scene64k::run_keeping, scene64k::run_from);
  expect_equal(viewer::timeline_of(show), captured(testing_support::full_show()));
  pc::RunOptions key;
  key.key_at_frame = 2000;  // in LaCona: the scenes after it are rushed
  expect_equal(viewer::timeline_of(show, key), captured(testing_support::cached_capture({"--key-at-frame", "2000"})));
}

}  // namespace
