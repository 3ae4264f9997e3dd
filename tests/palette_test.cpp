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

using Paleta = std::array<unsigned char, 768>;

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::fresh_pc(host);
    std::fill_n(PaletaBlanca, 768, 63);
    std::fill_n(PaletaNegra, 768, 0);
  }
  static Paleta Actual() {
    Paleta p;
    GetPal(p.data());
    return p;
  }
  // Every component different from its neighbours, 0 to 63.
  static Paleta Mezcla() {
    Paleta p;
    for (int i = 0; i < 768; ++i) p[i] = static_cast<unsigned char>((i * 7 + i / 64) % 64);
    return p;
  }
  testing_support::RecordingHost host;
};

TEST_F(PaletteTest, FadeToStepMovesTwoUnitsTowardsTheTarget) {
  struct Case {
    unsigned char from, to, after;
  };
  const Case cases[] = {{10, 15, 12}, {15, 10, 13}, {10, 11, 11}, {11, 10, 10}, {20, 20, 20}, {0, 63, 2}, {63, 0, 61}};
  Paleta start{}, target{};
  for (int k = 0; k < 7; ++k) {
    start[k] = cases[k].from;
    target[k] = cases[k].to;
  }
  SetPal(start.data());
  FadeToStep(target.data(), 0);
  const Paleta now = Actual();
  for (int k = 0; k < 7; ++k) EXPECT_EQ(now[k], cases[k].after) << int(cases[k].from) << " -> " << int(cases[k].to);
  EXPECT_TRUE(host.frames.empty()) << "no retrace wait";
}

TEST_F(PaletteTest, FadeToStepIsGatedOnlyFrom768) {
  for (int Step : {768, 1000}) {
    SetPal(PaletaNegra);
    FadeToStep(PaletaBlanca, Step);
    EXPECT_EQ(Actual()[0], 0) << Step;
  }
  for (int Step : {767, -5, 31}) {
    SetPal(PaletaNegra);
    FadeToStep(PaletaBlanca, Step);
    EXPECT_EQ(Actual()[0], 2) << Step;
  }
}

TEST_F(PaletteTest, FadeOutReachesBlackOnItsLastOf63Frames) {
  Paleta start = Mezcla();
  start[0] = 63;
  start[1] = 0;
  SetPal(start.data());
  FadeOut();
  ASSERT_EQ(host.frames.size(), 63u);
  // Each frame shows the steps set before its retrace: frame k holds k steps.
  for (std::size_t k = 0; k < host.frames.size(); ++k) {
    EXPECT_EQ(host.frames[k].dac[0], 63 - k);
    EXPECT_EQ(host.frames[k].dac[1], 0);
  }
  EXPECT_EQ(Actual(), Paleta{}) << "all black after the 63rd step";
}

TEST_F(PaletteTest, FadeToEndsExactlyOnTheTargetAfter126Frames) {
  const Paleta target = Mezcla();
  SetPal(PaletaBlanca);
  FadeTo(target.data());
  ASSERT_EQ(host.frames.size(), 126u);
  // A component already on its target never moves.
  const auto steady = std::find(target.begin(), target.end(), 63) - target.begin();
  ASSERT_LT(steady, 768);
  for (const auto& f : host.frames) EXPECT_EQ(f.dac[steady], 63);
  // A component 63 away still differs after 62 steps (frames 124 and 125 hold them).
  const auto far = std::find(target.begin(), target.end(), 0) - target.begin();
  ASSERT_LT(far, 768);
  EXPECT_EQ(host.frames[125].dac[far], 1);
  EXPECT_EQ(Actual(), target);
}

TEST_F(PaletteTest, RPalLeftRotatesByOneEntryAndCyclesIn256Calls) {
  Paleta p;
  for (int e = 0; e < 256; ++e) {  // all 256 colours different
    p[e * 3] = static_cast<unsigned char>(e % 64);
    p[e * 3 + 1] = static_cast<unsigned char>(e / 64);
    p[e * 3 + 2] = static_cast<unsigned char>(e * 5 % 64);
  }
  const Paleta start = p;
  RPalLeft(p.data());
  EXPECT_TRUE(std::equal(p.begin(), p.begin() + 3, start.begin() + 3)) << "entry 1 moved to 0";
  EXPECT_TRUE(std::equal(p.begin() + 765, p.end(), start.begin())) << "entry 0 moved to 255";
  EXPECT_EQ(Actual(), p) << "shown after the retrace";
  for (int k = 1; k < 256; ++k) RPalLeft(p.data());
  EXPECT_EQ(p, start);
  EXPECT_EQ(host.frames.size(), 256u) << "one retrace a call";
}

TEST_F(PaletteTest, FlashShowsExactlyOneWhiteFrameAndRestores) {
  const Paleta start = Mezcla();
  SetPal(start.data());
  Flash();
  WRetrace();
  ASSERT_EQ(host.frames.size(), 3u);
  EXPECT_TRUE(std::equal(start.begin(), start.end(), host.frames[0].dac.begin()));
  EXPECT_TRUE(std::all_of(host.frames[1].dac.begin(), host.frames[1].dac.end(), [](auto v) { return v == 63; }));
  EXPECT_TRUE(std::equal(start.begin(), start.end(), host.frames[2].dac.begin()));
  EXPECT_EQ(Actual(), start);
}

}  // namespace
