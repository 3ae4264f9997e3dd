// How many frames each scene from the title to the greetings lasts, played out and with a key
// waiting from its start: the retraces of its frame loop, its set-up and its flashes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

using testing_support::full_show;
using testing_support::run_capture;

// A show in which a key is waiting from before the scene's set-up.
testing_support::CaptureResult KeyFromStartOf(const std::string& scene) {
  const std::uint64_t first = full_show().first_frame(scene);
  if (first == 0) return run_capture({"--key-at-ms", "0"});
  return run_capture({"--key-at-frame", std::to_string(first - 1)});
}

TEST(SceneLengths, FullRunsAndKeySkips) {
  struct Case {
    const char* scene;
    std::size_t full, with_key;
  };
  const Case cases[] = {
      {"ZoomVarnok", 280, 0},
      {"PixelTunnel", 291, 1},  // one retrace in the set-up
      {"Diamante", 430, 0},
      {"RotaSinus", 1162, 0},   // six flashes of two retraces
      {"Respects", 1419, 1},    // a set-up retrace and nine flashes
  };
  ASSERT_EQ(full_show().status, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(full_show().scene(c.scene).size(), c.full) << c.scene;
    const auto skipped = KeyFromStartOf(c.scene);
    EXPECT_EQ(skipped.status, 0) << c.scene;
    EXPECT_EQ(skipped.scene(c.scene).size(), c.with_key) << c.scene;
  }
}

}  // namespace
