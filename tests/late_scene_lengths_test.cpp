// How long each scene from the fractals to the switch-off lasts, played out and with a key waiting
// from the start of the show: the retraces of its frame loop, its fades, flashes and fixed waits.
#include <gtest/gtest.h>

#include "tests/support/capture_run.h"

namespace {

using testing_support::full_show;

TEST(LateSceneLengths, FullRunsAndKeySkips) {
  struct Case {
    const char* scene;
    std::size_t full, with_key;
  };
  const Case cases[] = {
      {"FractalRPal", 754, 254},  // two fades of 126, a flash, 250 frames of two retraces
      {"FractalRazed", 200, 0},
      {"FractalTirel", 359, 0},   // 315 frames and 22 flashes
      {"PlasmaDuVo", 602, 2},     // a set-up retrace; the key is seen only after the first frame
      {"Fin", 773, 1},            // a set-up retrace, 385 frames of two, a flash
      {"Apagado", 31, 31},        // a flash and 419 ms, whatever the key
      {"main", 140, 140},         // the closing 2000 ms
  };
  const auto skipped = testing_support::run_capture({"--key-at-ms", "0"});
  ASSERT_EQ(full_show().status, 0);
  ASSERT_EQ(skipped.status, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(full_show().scene(c.scene).size(), c.full) << c.scene;
    EXPECT_EQ(skipped.scene(c.scene).size(), c.with_key) << c.scene;
  }
}

}  // namespace
