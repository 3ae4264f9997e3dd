// SPDX-License-Identifier: GPL-3.0-or-later
// The control bar's pixels and hit test at the sizes of real windows: the frame under every
// pixel of the timeline is the one whose knob stands there, the knob, the played track, the
// scene marks, the button and the time are where they are said to be, and the bar shows for
// 2 s after a poke or while held.
#include "viewer/control_bar.h"

#include <gtest/gtest.h>

#include "pc/rom_data.h"
#include "tests/support/show_facts.h"
#include "viewer/texts.h"

namespace {

using viewer::ControlBar;
using Part = ControlBar::Part;

viewer::Timeline the_show() {
  viewer::Timeline t;
  for (const std::string& scene : testing_support::show_order())
    t.scenes.push_back({testing_support::scene_start(scene), scene});
  t.last = testing_support::scene_start("main") + testing_support::scene_length("main").full - 1;
  return t;
}

struct Size {
  int width, scale;
};

class ControlBarAt : public testing::TestWithParam<Size> {
 protected:
  ControlBar bar{GetParam().width, GetParam().scale, the_show()};
};

INSTANTIATE_TEST_SUITE_P(Windows, ControlBarAt,
                         testing::Values(Size{320, 1}, Size{640, 1}, Size{1280, 2}, Size{3840, 4}),
                         [](const auto& row) {
                           return std::to_string(row.param.width) + "Scale" + std::to_string(row.param.scale);
                         });

// The timeline's pixels, as the hit test finds them along its middle row.
std::pair<int, int> timeline_ends(const ControlBar& bar) {
  int first = -1, last = -1;
  for (int x = 0; x < bar.width(); ++x)
    if (bar.part_at(x, bar.height() / 2) == Part::Timeline) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

TEST_P(ControlBarAt, EveryPixelOfTheTimelineSeeksToTheFrameWhoseKnobStandsThere) {
  const auto [first, last] = timeline_ends(bar);
  ASSERT_GE(first, 0);
  EXPECT_EQ(bar.frame_at(first), 0u);
  EXPECT_EQ(bar.frame_at(last), bar.timeline().last);
  // Past the ends (a drag out of the bar) the ends hold.
  EXPECT_EQ(bar.frame_at(-100), 0u);
  EXPECT_EQ(bar.frame_at(bar.width() + 100), bar.timeline().last);
  std::uint64_t before = 0;
  for (int x = first; x <= last; ++x) {
    EXPECT_GE(bar.frame_at(x), before) << "at x " << x;
    before = bar.frame_at(x);
  }
  // The frames under the track's own pixels land their knob on that pixel.
  for (int x = bar.x_of(0); x <= bar.x_of(bar.timeline().last); ++x)
    EXPECT_EQ(bar.x_of(bar.frame_at(x)), x) << "at x " << x;
  EXPECT_GT(last - first, bar.width() / 3) << "the timeline takes too little of the bar";
}

TEST_P(ControlBarAt, ThePartsLieInARowAndTheBarFitsThePicture) {
  const int y = bar.height() / 2;
  EXPECT_EQ(bar.height(), 24 * GetParam().scale);
  EXPECT_EQ(bar.part_at(2, y), Part::PlayPause);
  EXPECT_EQ(bar.part_at(bar.x_of(4000), y), Part::Timeline);
  EXPECT_EQ(bar.part_at(bar.x_of(4000), 0), Part::Timeline);
  EXPECT_EQ(bar.part_at(bar.width() - 2, y), Part::Bar);  // the time
  for (auto [x, y_out] : {std::pair{-1, y}, {bar.width(), y}, {10, -1}, {10, bar.height()}})
    EXPECT_EQ(bar.part_at(x, y_out), Part::None) << x << "," << y_out;
  const viewer::OverlayPixels p = bar.draw(0, false);
  EXPECT_EQ(p.width, GetParam().width);
  EXPECT_EQ(p.height, bar.height());
}

TEST_P(ControlBarAt, TheKnobTheTrackAndTheMarksAreWhereTheFramesAre) {
  const int k = GetParam().scale, middle = bar.height() / 2;
  const std::uint64_t frame = testing_support::scene_start("Respects") + 400;
  const viewer::OverlayPixels p = bar.draw(frame, false);
  const int knob = bar.x_of(frame);
  EXPECT_EQ(p.at(knob, middle - 5 * k), viewer::kOverlayInk);
  EXPECT_EQ(p.at(knob, middle + 5 * k), viewer::kOverlayInk);
  // The track: played (light) before the knob, not yet (dark grey) after it.
  const std::uint32_t played = p.at(bar.x_of(0) + 1, middle), ahead = p.at(bar.x_of(bar.timeline().last) - 1, middle);
  EXPECT_NE(played, ahead);
  EXPECT_EQ(p.at(knob - 3 * k, middle), played);
  EXPECT_EQ(p.at(knob + 3 * k, middle), ahead);
  // Under the track, a mark at each scene's start and nothing between two scenes.
  const int under = middle + 4 * k;
  for (const viewer::SceneMark& mark : bar.timeline().scenes)
    EXPECT_NE(p.at(bar.x_of(mark.frame), under), viewer::kOverlayBox) << mark.scene;
  const std::uint64_t between =
      (testing_support::scene_start("RotaSinus") + testing_support::scene_start("Respects")) / 2;
  EXPECT_EQ(p.at(bar.x_of(between), under), viewer::kOverlayBox);
}

TEST_P(ControlBarAt, TheTimeAndTheLengthEndTheBarInTheVgasGlyphs) {
  const int k = GetParam().scale;
  const std::uint64_t frame = testing_support::scene_start("LaCona");
  EXPECT_EQ(bar.time_text(frame), viewer::time_text(frame) + " / " + viewer::time_text(bar.timeline().last));
  const viewer::OverlayPixels p = bar.draw(frame, true);
  // The last glyph is the length's last digit, its cell 8 x 16 units ending 4 units from the right.
  const std::string text = bar.time_text(frame);
  const auto digit = static_cast<std::uint8_t>(text.back());
  const int left = bar.width() - 4 * k - 8 * k, top = 4 * k;
  for (int gy = 0; gy < 16; ++gy)
    for (int gx = 0; gx < 8; ++gx) {
      const bool ink = pc::kFont8x16[digit * 16 + gy] & (0x80 >> gx);
      EXPECT_EQ(p.at(left + gx * k + k / 2, top + gy * k + k / 2), ink ? viewer::kOverlayInk : viewer::kOverlayBox)
          << "glyph pixel " << gx << "," << gy;
    }
}

TEST(ControlBar, PlayWhilePausedAndPauseWhilePlaying) {
  const ControlBar bar(640, 1, the_show());
  const viewer::OverlayPixels paused = bar.draw(0, true), playing = bar.draw(0, false);
  // Pause is two bars with a gap; play is one triangle, solid across its middle.
  auto row = [](const viewer::OverlayPixels& p, int y) {
    std::string s;
    for (int x = 4; x < 20; ++x) s += p.at(x, y) == viewer::kOverlayInk ? '#' : '.';
    return s;
  };
  EXPECT_EQ(row(playing, 12), "...####..####...");
  EXPECT_EQ(row(paused, 12).find("#.#"), std::string::npos);
  EXPECT_EQ(row(paused, 12).substr(0, 4), "..##");
  EXPECT_EQ(row(paused, 5).find('#'), 2u);
  EXPECT_LT(row(paused, 5).rfind('#'), row(paused, 12).rfind('#'));  // narrower off the middle
}

TEST(ControlBar, ShowsTwoSecondsAfterAPokeAndWhileHeld) {
  using namespace std::chrono_literals;
  viewer::BarShowing showing;
  const viewer::BarShowing::Clock::time_point t{100s};
  EXPECT_FALSE(showing.shown(t, false));
  EXPECT_TRUE(showing.shown(t, true));
  showing.poke(t);
  EXPECT_TRUE(showing.shown(t + 1999ms, false));
  EXPECT_FALSE(showing.shown(t + 2s, false));
  EXPECT_TRUE(showing.shown(t + 10s, true));
  showing.poke(t + 1s);
  EXPECT_TRUE(showing.shown(t + 2500ms, false));
}

}  // namespace
