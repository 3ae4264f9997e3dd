// SPDX-License-Identifier: GPL-3.0-or-later
// The player's --start forms: a frame, a time (the frame on screen at that moment), a scene.
#include <gtest/gtest.h>

#include <string>

#include "apps/varnok64k/options.h"
#include "pc/machine.h"

namespace {

TEST(StartPointTest, AFrameATimeOrASceneName) {
  // The frame on screen at t: frame N shows from retrace N + 1, at (N + 1) x 359200 ticks.
  auto frame_at = [](double seconds) {
    const auto ticks = static_cast<pc::Ticks>(seconds * pc::kTicksPerSecond);
    return ticks < 2 * pc::kTicksPerRetrace ? 0 : ticks / pc::kTicksPerRetrace - 1;
  };
  const struct {
    const char* text;
    bool ok;
    std::uint64_t frame;
    const char* scene;
  } cases[] = {
      {"0", true, 0, ""},
      {"4321", true, 4321, ""},
      {"1:23.5", true, frame_at(83.5), ""},
      {"83.5s", true, frame_at(83.5), ""},
      {"0:00", true, 0, ""},
      {"0:01", true, 69, ""},
      {"1:00:00", true, frame_at(3600), ""},
      {"Diamante", true, 0, "Diamante"},
      {"fractaltirel", true, 0, "fractaltirel"},
      {"", false, 0, ""},
      {"-5", false, 0, ""},
      {"1:2x", false, 0, ""},
      {":30", false, 0, ""},
      {"1:", false, 0, ""},
      {"1.2.3s", false, 0, ""},
      {"12 ", false, 0, ""},
      {"Fin2", false, 0, ""},
      {"1234567890", false, 0, ""},
      {"9999:9999:9999:9999:9999:9999", false, 0, ""},
      {"1:0:0:0", false, 0, ""},
  };
  for (const auto& c : cases) {
    player::StartPoint start;
    EXPECT_EQ(player::parse_start(c.text, start), c.ok) << "'" << c.text << "'";
    if (!c.ok) continue;
    EXPECT_EQ(start.frame, c.frame) << c.text;
    EXPECT_EQ(start.scene, c.scene) << c.text;
  }
}

}  // namespace
