// SPDX-License-Identifier: GPL-3.0-or-later
// The three fractal scenes as the show plays them. A frame shows the screen and palette of the
// moment its retrace came: what a loop does after a wait belongs to the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

using testing_support::DumpedFrame;
using testing_support::full_show;
using testing_support::Rgb;
using testing_support::text_box;

// The palette rotation's loop starts after a fade of 126 retraces and a flash of two; each of its
// frames waits twice, first inside the rotation.
std::uint64_t Rotation(int turns, int wait) { return full_show().first_frame("FractalRPal") + 128 + 2 * turns + wait; }
std::uint64_t RotationFadeIn(int k) { return full_show().first_frame("FractalRPal") + k; }
std::uint64_t Razed(int turns) { return full_show().first_frame("FractalRazed") + turns; }

const DumpedFrame& Dumped(std::uint64_t frame) {
  const std::string list = testing_support::frame_list(
      {RotationFadeIn(126), Rotation(0, 0), Rotation(10, 0), Rotation(10, 1), Rotation(11, 0), Rotation(249, 1),
       Rotation(250, 0), Razed(10), Razed(11), Razed(31), Razed(80), Razed(81), Razed(112)});
  return testing_support::cached_capture({}, list).dumped(frame);
}

TEST(FractalRPal, RotationPaletteAndItsTurns) {
  const DumpedFrame& start = Dumped(Rotation(0, 0));
  EXPECT_EQ(start.colour(8), (Rgb{52, 52, 37}));
  EXPECT_EQ(start.colour(16), (Rgb{62, 62, 42}));
  EXPECT_EQ(start.colour(40), (Rgb{9, 9, 56}));
  EXPECT_EQ(start.colour(48), (Rgb{0, 0, 59}));
  // After the 250 turns, entry k shows entry k + 250 of the palette as it was built.
  const DumpedFrame& end = Dumped(Rotation(250, 0));
  for (int k = 0; k < 256; ++k) EXPECT_EQ(end.colour(k), start.colour((k + 250) % 256)) << k;
  EXPECT_EQ(Dumped(Rotation(249, 1)).dac, end.dac) << "the last turn is shown at the loop's last retrace";
}

TEST(FractalRPal, CaptionFromTheTwelfthFrameOnTheScreenOnly) {
  EXPECT_EQ(Dumped(Rotation(10, 0)).count(255), 0);
  EXPECT_EQ(Dumped(Rotation(10, 1)).count(255), 0);
  const DumpedFrame& first = Dumped(Rotation(11, 0));
  const int caption = first.count(255);
  EXPECT_GT(caption, 0);
  EXPECT_EQ(first.count(255, text_box(3, 3, 28)), caption) << "all inside the jittered box";
  // The screen after the loop is the buffer's last copy: the image as it came in, caption-free.
  const DumpedFrame& after = Dumped(Rotation(250, 0));
  EXPECT_EQ(after.count(255), 0);
  EXPECT_EQ(after.bytes, Dumped(RotationFadeIn(126)).bytes);
}

TEST(FractalRazed, CaptionsAndTheTwoFadesFromWhite) {
  const auto box1 = text_box(20, 30, 17), box2 = text_box(20, 170, 14);
  auto in = [](const DumpedFrame& f, testing_support::Box b) { return f.count(250, b); };
  EXPECT_EQ(in(Dumped(Razed(10)), box1), 0);
  EXPECT_GT(in(Dumped(Razed(11)), box1), 0);
  EXPECT_EQ(in(Dumped(Razed(80)), box2), 0);
  EXPECT_GT(in(Dumped(Razed(81)), box2), 0);
  EXPECT_GT(in(Dumped(Razed(81)), box1), 0);
  EXPECT_EQ(Dumped(Razed(81)).count(250), in(Dumped(Razed(81)), box1) + in(Dumped(Razed(81)), box2));

  const DumpedFrame& fractal = Dumped(RotationFadeIn(126));  // the fractal palette, just faded in
  EXPECT_EQ(fractal.colour(250), (Rgb{0, 0, 58}));
  const DumpedFrame& first_fade = Dumped(Razed(31));
  EXPECT_EQ(first_fade.colour(0), (Rgb{1, 1, 1})) << "31 steps from white stop one short of 0";
  EXPECT_EQ(first_fade.colour(250), (Rgb{1, 1, 58}));
  EXPECT_EQ(first_fade.colour(63), (Rgb{63, 1, 1}));
  EXPECT_EQ(Dumped(Razed(80)).dac, std::vector<int>(768, 63)) << "white when the retrace comes";
  EXPECT_EQ(Dumped(Razed(112)).dac, fractal.dac);
}

// Flashes at index 0 (after the retrace), every 21 frames to 210, then 271, 282, 293 and every
// second frame from 300; each shows one white frame. The fade to white completes only after the
// last retrace, so the plasma opens on white.
TEST(FractalTirel, FlashesWhereTheCountingPutsThem) {
  std::vector<int> before;
  for (int i = 21; i <= 210; i += 21) before.push_back(i);
  for (int i : {271, 282, 293}) before.push_back(i);
  for (int i = 300; i <= 314; i += 2) before.push_back(i);
  std::vector<std::size_t> expected;
  std::size_t at = 0;
  for (int index = 0; index < 315; ++index) {
    if (std::find(before.begin(), before.end(), index) != before.end()) {
      expected.push_back(at + 1);
      at += 2;
    }
    at += 1;
    if (index == 0) {
      expected.push_back(at + 1);
      at += 2;
    }
  }
  ASSERT_EQ(expected.size(), 22u);

  const auto frames = full_show().scene("FractalTirel");
  ASSERT_EQ(frames.size(), at);
  const std::string white = testing_support::filled_crc(768, 63);
  std::vector<std::size_t> flashes;
  for (std::size_t k = 0; k < frames.size(); ++k)
    if (frames[k].palette == white) flashes.push_back(k);
  EXPECT_EQ(flashes, expected);
  EXPECT_EQ(full_show().scene("PlasmaDuVo").front().palette, white);
}

}  // namespace
