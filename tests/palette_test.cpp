// SPDX-License-Identifier: GPL-3.0-or-later
// Palette reading, writing, fades, rotation and the white flash, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "inc64k/inc64k.h"
#include "pc/machine.h"
#include "scene64k/flash.h"
#include "scene64k/main64k.h"
#include "tests/support/recording_host.h"

namespace {

using Palette = std::array<unsigned char, 768>;

// Runs the palette routines on the emulated DAC and checks both the colours they leave and the
// frames they produce. The fixture gives each test a fresh machine and refills the shared white
// and black palettes; a test then sets a start palette, runs a fade, rotation or flash, and reads
// the result back with GetPal. Recorded frames hold the colours set before their retrace, so a
// change made after the last retrace shows only in Current.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::fresh_pc(host);
    std::fill_n(PaletaBlanca, 768, 63);
    std::fill_n(PaletaNegra, 768, 0);
  }
  static Palette Current() {
    Palette p;
    GetPal(p.data());
    return p;
  }
  // Every component different from its neighbours, 0 to 63.
  static Palette Mixed() {
    Palette p;
    // As 7 is odd, each run of 64 components takes every value from 0 to 63 once, and i / 64
    // shifts the next run by one. The FadeTo test relies on this to find both a 0 and a 63.
    for (int i = 0; i < 768; ++i) p[i] = static_cast<unsigned char>((i * 7 + i / 64) % 64);
    return p;
  }
  testing_support::RecordingHost host;
};

TEST_F(PaletteTest, FadeToStepMovesTwoUnitsTowardsTheTarget) {
  struct Case {
    unsigned char from, to, after;
  };
  // A step stops at the target instead of passing it: 10 towards 15 gives 12, but 10 towards 11
  // gives 11.
  const Case cases[] = {{10, 15, 12}, {15, 10, 13}, {10, 11, 11}, {11, 10, 10}, {20, 20, 20}, {0, 63, 2}, {63, 0, 61}};
  Palette start{}, target{};
  for (int k = 0; k < 7; ++k) {
    start[k] = cases[k].from;
    target[k] = cases[k].to;
  }
  SetPal(start.data());
  FadeToStep(target.data(), 0);
  const Palette now = Current();
  for (int k = 0; k < 7; ++k) EXPECT_EQ(now[k], cases[k].after) << int(cases[k].from) << " -> " << int(cases[k].to);
  EXPECT_TRUE(host.frames.empty()) << "no retrace wait";
}

TEST_F(PaletteTest, FadeToStepIsGatedOnlyFrom768) {
  for (int Step : {768, 1000}) {
    SetPal(PaletaNegra);
    FadeToStep(PaletaBlanca, Step);
    EXPECT_EQ(Current()[0], 0) << Step;
  }
  // The gate has no lower bound: even -5 makes a step, from 0 to 2.
  for (int Step : {767, -5, 31}) {
    SetPal(PaletaNegra);
    FadeToStep(PaletaBlanca, Step);
    EXPECT_EQ(Current()[0], 2) << Step;
  }
}

TEST_F(PaletteTest, FadeOutReachesBlackOnItsLastOf63Frames) {
  Palette start = Mixed();
  // The two extremes: 63 needs all 63 steps, and 0 must not wrap below zero.
  start[0] = 63;
  start[1] = 0;
  SetPal(start.data());
  FadeOut();
  ASSERT_EQ(host.frames.size(), 63u);
  // Each frame shows the steps set before its retrace: frame k holds k steps.
  for (std::size_t k = 0; k < host.frames.size(); ++k) {
    // Frame 0 still shows 63 and frame 62 shows 1; the last step comes after the last retrace.
    EXPECT_EQ(host.frames[k].dac[0], 63 - k);
    EXPECT_EQ(host.frames[k].dac[1], 0);
  }
  EXPECT_EQ(Current(), Palette{}) << "all black after the 63rd step";
}

TEST_F(PaletteTest, FadeToEndsExactlyOnTheTargetAfter126Frames) {
  const Palette target = Mixed();
  SetPal(PaletaBlanca);
  FadeTo(target.data());
  ASSERT_EQ(host.frames.size(), 126u);
  // A component already on its target never moves.
  const auto steady = std::find(target.begin(), target.end(), 63) - target.begin();
  // The search gives 768 when nothing is found, which would index past the palette.
  ASSERT_LT(steady, 768);
  for (const auto& f : host.frames) EXPECT_EQ(f.dac[steady], 63);
  // A component 63 away still differs after 62 steps (frames 124 and 125 hold them).
  const auto far = std::find(target.begin(), target.end(), 0) - target.begin();
  ASSERT_LT(far, 768);
  // The fade takes 63 steps of two retraces each; 62 of them bring 63 down to 1, and the last is
  // set after frame 125.
  EXPECT_EQ(host.frames[125].dac[far], 1);
  EXPECT_EQ(Current(), target);
}

TEST_F(PaletteTest, RPalLeftRotatesByOneEntryAndCyclesIn256Calls) {
  Palette p;
  for (int e = 0; e < 256; ++e) {  // all 256 colours different
    // The first two components already tell entries apart: entry 0 starts 0, 0 and entry 64 starts
    // 0, 1.
    p[e * 3] = static_cast<unsigned char>(e % 64);
    p[e * 3 + 1] = static_cast<unsigned char>(e / 64);
    p[e * 3 + 2] = static_cast<unsigned char>(e * 5 % 64);
  }
  const Palette start = p;
  RPalLeft(p.data());
  EXPECT_TRUE(std::equal(p.begin(), p.begin() + 3, start.begin() + 3)) << "entry 1 moved to 0";
  EXPECT_TRUE(std::equal(p.begin() + 765, p.end(), start.begin())) << "entry 0 moved to 255";
  EXPECT_EQ(Current(), p) << "shown after the retrace";
  // With the call above this makes 256 rotations, one full turn.
  for (int k = 1; k < 256; ++k) RPalLeft(p.data());
  EXPECT_EQ(p, start);
  EXPECT_EQ(host.frames.size(), 256u) << "one retrace a call";
}

TEST_F(PaletteTest, FlashShowsExactlyOneWhiteFrameAndRestores) {
  const Palette start = Mixed();
  SetPal(start.data());
  Flash();
  // Flash ends after two frames with the old palette set again; this extra retrace is what records
  // it as a third.
  WRetrace();
  ASSERT_EQ(host.frames.size(), 3u);
  EXPECT_TRUE(std::equal(start.begin(), start.end(), host.frames[0].dac.begin()));
  EXPECT_TRUE(std::all_of(host.frames[1].dac.begin(), host.frames[1].dac.end(), [](auto v) { return v == 63; }));
  EXPECT_TRUE(std::equal(start.begin(), start.end(), host.frames[2].dac.begin()));
  EXPECT_EQ(Current(), start);
}

}  // namespace
