// SPDX-License-Identifier: GPL-3.0-or-later
// The three diamond scenes: the credits over the red diamond as the show plays them, and the sine
// swing and the greetings called on their own, with the frames and the projection scale of every
// retrace recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diamante/diamante.h"
#include "inc64k/inc64k.h"
#include "pc/keyboard.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"

namespace {

using testing_support::DumpedFrame;
using testing_support::full_show;
using testing_support::Rgb;

// Colour `colour` anywhere in the box.
bool Lit(const std::vector<std::uint8_t>& screen, int colour, testing_support::Box box = {}) {
  return !testing_support::in_colour(screen, colour, box).empty();
}

bool TextLit(const std::vector<std::uint8_t>& screen, int colour, int x, int y, std::size_t chars) {
  return Lit(screen, colour, testing_support::text_box(x, y, static_cast<int>(chars)));
}

// --- Diamante, inside the show: its blue is the one the tunnel left in colour 250.

struct Credit {
  int after;
  int x, y;
  std::string text;
};
const Credit kCredits[] = {
    {0, 10, 10, "Presented at"},
    {50, 4, 30, "Corvantel Esmerin Net I (Morlo's Party)"},
    {150, 20, 150, "Compiled with no protected mode..."},
    {200, 20, 160, "with no 32 bytes compiler..."},
    {250, 20, 170, "code in C and Assembler"},
    {300, 20, 180, "in only 65536 bytes"},
    {350, 175, 180, "!"},
};

// The picture of frame k shows at the retrace after the one it waited for.
std::uint64_t DiamantePicture(int k) { return full_show().first_frame("Diamante") + 1 + k; }
std::uint64_t DiamantePalette(int steps) { return full_show().first_frame("Diamante") + steps; }

const DumpedFrame& DiamanteFrame(std::uint64_t frame) {
  std::vector<std::uint64_t> frames{DiamantePalette(32), DiamantePicture(428)};
  for (const Credit& c : kCredits)
    frames.insert(frames.end(), {DiamantePicture(c.after), DiamantePicture(c.after + 1)});
  return testing_support::cached_capture({}, testing_support::frame_list(frames)).dumped(frame);
}

TEST(Diamante, CreditLinesComeOneAfterAnotherAndStay) {
  const auto& first = DiamanteFrame(DiamantePicture(0)).bytes;
  EXPECT_TRUE(Lit(first, 63)) << "the diamond";
  EXPECT_FALSE(Lit(first, 250)) << "frame 0 shows the diamond alone";
  for (const Credit& c : kCredits) {
    EXPECT_FALSE(TextLit(DiamanteFrame(DiamantePicture(c.after)).bytes, 250, c.x, c.y, c.text.size())) << c.text;
    EXPECT_TRUE(TextLit(DiamanteFrame(DiamantePicture(c.after + 1)).bytes, 250, c.x, c.y, c.text.size())) << c.text;
    EXPECT_TRUE(TextLit(DiamanteFrame(DiamantePicture(428)).bytes, 250, c.x, c.y, c.text.size())) << c.text;
  }
}

TEST(Diamante, FadesInToRampsOfRedGreenAndBlueAndTheTunnelsBlue) {
  const DumpedFrame& f = DiamanteFrame(DiamantePalette(32));
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(f.colour(k), (Rgb{k, 0, 0})) << k;
    EXPECT_EQ(f.colour(64 + k), (Rgb{0, k, 0})) << k;
    EXPECT_EQ(f.colour(128 + k), (Rgb{0, 0, k})) << k;
  }
  EXPECT_EQ(f.colour(250), (Rgb{0, 0, 63}));
}

// --- RotaSinus and Respects, called on their own.

// Keeps the projection scale and the palette of every retrace, and the screens of the first `keep`.
struct SceneHost : pc::Host {
  std::size_t keep = 0;
  std::vector<std::vector<std::uint8_t>> screens;
  std::vector<std::array<std::uint8_t, 768>> dacs;
  std::vector<short> scale;

  void frame(const pc::FrameView& view) override {
    scale.push_back(Lentex);
    std::array<std::uint8_t, 768> dac;
    std::copy_n(view.dac, 768, dac.begin());
    dacs.push_back(dac);
    if (screens.size() < keep) screens.emplace_back(view.screen, view.screen + 64000);
  }
};

class DiamondScene : public ::testing::Test {
 protected:
  void SetUp() override {
    host = SceneHost{};
    pc::reset(&host);
    static std::vector<unsigned char> buffer1(64000), buffer2(64000);
    vaddr1 = buffer1.data();
    vaddr2 = buffer2.data();
    std::fill_n(PaletaBlanca, 768, 63);
    std::fill_n(PaletaNegra, 768, 0);
    IniMode(0x13);
    Cls(vaddr1);
    Cls(vaddr2);
    IniFont8x8();
    Lentex = Lentey = 200;
  }
  SceneHost host;
};

TEST_F(DiamondScene, RotaSinusDiamondIsTheCentrePixelUntilFrame101) {
  host.keep = 120;
  pc::press_key_at(pc::retrace_time(108));
  RotaSinus();
  ASSERT_EQ(host.screens.size(), 109u) << "a key arriving at retrace 109 ends the loop";
  std::vector<std::uint8_t> title(64000, 0);
  Write8x8(50, 75, "- Varnok 64K -", 63, title.data());
  Write8x8(88, 100, "by Brumaris", 63, title.data());
  title[100 * 320 + 160] = 63;
  EXPECT_EQ(host.screens[0], std::vector<std::uint8_t>(64000, 0));
  // Frame k shows at retrace k + 1, two later from frame 1 on for the flash of frame 1.
  for (int shown = 1; shown <= 101 + 3; ++shown) EXPECT_EQ(host.screens[shown], title) << "retrace " << shown;
  EXPECT_NE(host.screens[102 + 3], title) << "frame 102 has a scale of 1";
  EXPECT_FALSE(testing_support::all_components(host.dacs[1], 63));
  EXPECT_TRUE(testing_support::all_components(host.dacs[2], 63)) << "the flash of frame 1";
  EXPECT_EQ(Lentex, 200);
  EXPECT_EQ(Lentey, 200);
}

TEST_F(DiamondScene, RotaSinusEndsWhiteWithTheScaleBackTo200) {
  RotaSinus();
  ASSERT_EQ(host.scale.size(), testing_support::scene_length("RotaSinus").full);
  EXPECT_EQ(*std::max_element(host.scale.begin(), host.scale.end()), 250);
  EXPECT_TRUE(testing_support::all_components(host.dacs.back(), 63));
  EXPECT_EQ(Lentex, 200);
  EXPECT_EQ(Lentey, 200);

  SetUp();
  pc::press_key_at(0);
  RotaSinus();
  EXPECT_TRUE(host.scale.empty());
  EXPECT_TRUE(testing_support::all_components(pc::machine().dac, 63)) << "the set-up still turns the display white";
  EXPECT_EQ(Lentex, 200);
  EXPECT_EQ(Lentey, 200);
}

// The scale frame k is drawn with: jumps to 265 at the end of frames 100 to 900, a shrink from 1001.
short RespectsScale(int k) {
  if (k == 0) return 250;
  if (k <= 25) return static_cast<short>(250 - 4 * k);
  if (k <= 100) return 150;
  if (k <= 1000) {
    const int since = k - (k - 1) / 100 * 100;
    return static_cast<short>(since <= 28 ? 265 - 4 * since : 149);
  }
  if (k <= 1074) return static_cast<short>(147 - 2 * (k - 1001));
  return -1;
}

TEST_F(DiamondScene, RespectsScaleJumpsWithEachFlashAndShrinksToAMirroredDot) {
  SetPal(PaletaBlanca);  // what the sine swing leaves
  Respects();
  std::vector<short> expected{200};  // the set-up's retrace comes before its scale
  for (int k = 0; k < 1400; ++k) {
    expected.push_back(RespectsScale(k));
    if (k >= 100 && k <= 900 && k % 100 == 0) expected.insert(expected.end(), {265, 265});
  }
  EXPECT_EQ(host.scale, expected);
  EXPECT_EQ(Lentex, -1);
  EXPECT_EQ(Lentey, -1);
  EXPECT_TRUE(testing_support::all_components(host.dacs[2], 63)) << "frame 0 is shown white: it has no fade step";
  EXPECT_FALSE(testing_support::all_components(host.dacs[3], 63));
  const auto& dac = pc::machine().dac;
  EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](int c) { return c <= 1; })) << "31 steps towards black";
}

TEST_F(DiamondScene, RespectsQxIsDrawnOnFrames201To299) {
  SetPal(PaletaBlanca);
  host.keep = 310;
  pc::press_key_at(pc::retrace_time(309));
  Respects();
  // Frame k shows after the set-up's retrace, its own and two for every flash before it.
  const auto shown = [](int k) -> std::size_t { return k + 2 + 2 * ((k - 1) / 100); };
  const auto qx = [&](int k) { return TextLit(host.screens[shown(k)], 67, 10, 50, 2); };
  EXPECT_FALSE(qx(200));
  EXPECT_TRUE(qx(201));
  EXPECT_TRUE(qx(299));
  EXPECT_FALSE(qx(300));
  EXPECT_TRUE(TextLit(host.screens[shown(250)], 67, 10, 25, 13)) << "Greet's goto:";
}

TEST_F(DiamondScene, RespectsWithAKeyWaitingOnlySetsUp) {
  std::fill_n(VideoX, 64000, 5);
  pc::press_key_at(0);
  Respects();
  ASSERT_EQ(host.scale.size(), testing_support::scene_length("Respects").with_key) << "the set-up's retrace";
  EXPECT_TRUE(std::all_of(VideoX, VideoX + 64000, [](int c) { return c == 0; }));
  EXPECT_TRUE(testing_support::all_components(pc::machine().dac, 63));
  EXPECT_EQ(Lentex, 250);
  EXPECT_EQ(Lentey, 250);
}

}  // namespace
