// SPDX-License-Identifier: GPL-3.0-or-later
// The grammar of a moment (the player's --start, the page's links): a frame, a time (the frame on
// screen at that moment: frame N shows from retrace N + 1 on, at 70.086 Hz), a scene's name.
#include "viewer/moment.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer/texts.h"

namespace {

TEST(MomentTest, AFrameATimeOrASceneName) {
  const struct {
    const char* text;
    bool ok;
    std::uint64_t frame;
    const char* scene;
  } cases[] = {
      {"0", true, 0, ""},
      {"4321", true, 4321, ""},
      {"123456789", true, 123456789, ""},
      {"1:23.5", true, 5851, ""},
      {"83.5s", true, 5851, ""},
      {".5s", true, 34, ""},
      {"0.5s", true, 34, ""},
      {"0:00", true, 0, ""},
      {"0:01", true, 69, ""},
      {"1:00", true, 4204, ""},
      {"59:59.9", true, 252302, ""},
      {"1:00:00", true, 252309, ""},
      {"99:59:59.9", true, 25231061, ""},
      {"Diamante", true, 0, "Diamante"},
      {"fractaltirel", true, 0, "fractaltirel"},
      {"", false, 0, ""},
      {"-5", false, 0, ""},
      {"1:2x", false, 0, ""},
      {":30", false, 0, ""},
      {"1:", false, 0, ""},
      {"1:.5", false, 0, ""},
      {"0:99", false, 0, ""},
      {"0:60", false, 0, ""},
      {"1:60:00", false, 0, ""},
      {"1:2:3:4", false, 0, ""},
      {"9999:9999:9999:9999:9999:0", false, 0, ""},
      {"9999:9999:9999:9999:9999:9999", false, 0, ""},
      {"1:0:0:0", false, 0, ""},
      {"100:00:00", false, 0, ""},
      {"360000s", false, 0, ""},
      {"99999999999999999999s", false, 0, ""},
      {"1e9s", false, 0, ""},
      {".s", false, 0, ""},
      {"1.2.3s", false, 0, ""},
      {"12 ", false, 0, ""},
      {"Fin2", false, 0, ""},
      {"1234567890", false, 0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<viewer::Moment> moment = viewer::parse_moment(c.text);
    ASSERT_EQ(moment.has_value(), c.ok) << "'" << c.text << "'";
    if (!c.ok) continue;
    EXPECT_EQ(moment->frame, c.frame) << c.text;
    EXPECT_EQ(moment->scene, c.scene) << c.text;
  }
}

}  // namespace

namespace {

// The time a refusal names for a frame is a moment of that frame: written back, it is the frame.
TEST(MomentTest, AFramesMomentTextIsThatFrame) {
  for (std::uint64_t frame : {0u, 1u, 69u, 70u, 5851u, 9429u, 9430u}) {
    const std::string text = viewer::moment_text(frame);
    const auto back = viewer::parse_moment(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->frame, frame) << text;
  }
  EXPECT_EQ(viewer::moment_text(9430), "2:14.57");
  EXPECT_EQ(viewer::parse_moment("2:14.6")->frame, 9432u) << "past the show's last frame";
}

}  // namespace
