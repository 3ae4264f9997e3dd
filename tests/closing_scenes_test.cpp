// SPDX-License-Identifier: GPL-3.0-or-later
// The plasma, the closing scene and the switch-off. A frame shows the screen and palette of the
// moment its retrace came: what a loop does after a wait belongs to the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inc64k/inc64k.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"
#include "tests/support/recording_host.h"

namespace {

using testing_support::DumpedFrame;
using testing_support::full_show;
using testing_support::Rgb;

// After the plasma's set-up retrace, frame k of its loop is shown at its own retrace.
std::uint64_t Plasma(int turns) { return full_show().first_frame("PlasmaDuVo") + 1 + turns; }
// The closing scene's set-up waits once; each frame from 5 waits twice, frame 351 twice more.
std::uint64_t Closing(int turns, int wait) {
  return full_show().first_frame("Fin") + 1 + 2 * (turns - 5) + wait + (turns > 351 ? 2 : 0);
}
std::uint64_t SwitchOff(int k) { return full_show().first_frame("Apagado") + k; }
std::uint64_t Last() { return full_show().trace.back().frame; }

const DumpedFrame& Dumped(std::uint64_t frame) {
  const std::string list = testing_support::frame_list({Last(), Plasma(0), Plasma(32), Closing(5, 0), Closing(51, 1),
                                                        Closing(52, 0), Closing(351, 0), SwitchOff(1), SwitchOff(8)});
  return testing_support::cached_capture({}, list).dumped(frame);
}

// The plasma played alone with a key already waiting: the table is built, one frame drawn.
class PlasmaWithKey : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::fresh_pc(host_);
    IniMode(0x13);
    vaddr1 = one_.data();
    vaddr2 = two_.data();
    for (unsigned char& c : PaletaBlanca) c = 63;
    SetPal(PaletaBlanca);  // as the scene before leaves it
    pc::press_key_at(0);
    PlasmaDuVo();
  }
  void TearDown() override { vaddr1 = vaddr2 = nullptr; }
  int Entry(int x, int y) const { return one_[y * 256 + x]; }
  testing_support::RecordingHost host_;
  std::vector<unsigned char> one_ = std::vector<unsigned char>(64000, 7), two_ = std::vector<unsigned char>(64000);
};

TEST_F(PlasmaWithKey, TableFillsTheWholeBuffer) {
  EXPECT_EQ(Entry(128, 128), 159);
  EXPECT_EQ(Entry(0, 0), 146);
  EXPECT_EQ(Entry(64, 64), 91);
  EXPECT_EQ(Entry(95, 48), 105);
  EXPECT_EQ(Entry(49, 95), 133);
  for (int i = 0; i < 64000; ++i) {
    ASSERT_GE(one_[i], 72) << i;
    ASSERT_LE(one_[i], 180) << i;
  }
}

TEST_F(PlasmaWithKey, OneFrameOfTwoByTwoBlocksAndOneFadeStep) {
  EXPECT_EQ(host_.frames.size(), testing_support::scene_length("PlasmaDuVo").with_key)
      << "the set-up retrace and the one frame";
  const unsigned char* screen = pc::screen_memory();
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 320; x += 2) {
      const unsigned char v = screen[y * 320 + x];
      ASSERT_TRUE(screen[y * 320 + x + 1] == v && screen[(y + 1) * 320 + x] == v && screen[(y + 1) * 320 + x + 1] == v)
          << x << "," << y;
    }
  EXPECT_EQ(screen[0], 238) << "(105 + 133) from column 95, row 48 and column 49, row 95";
  unsigned char pal[768];
  GetPal(pal);
  EXPECT_EQ((Rgb{pal[0], pal[1], pal[2]}), (Rgb{61, 61, 61})) << "one step from white towards (55, 30, 4)";
}

TEST(PlasmaDuVo, FadesInFromWhiteAndOutToBlack) {
  EXPECT_EQ(Dumped(Plasma(0)).pixel(0, 0), 238);
  const DumpedFrame& in = Dumped(Plasma(32));
  EXPECT_EQ(in.colour(0), (Rgb{55, 30, 4}));
  EXPECT_EQ(in.colour(96), (Rgb{1, 8, 58}));
  EXPECT_EQ(in.colour(224), (Rgb{58, 51, 1}));
  const auto frames = full_show().scene("PlasmaDuVo");
  const std::string black = testing_support::filled_crc(768, 0);
  // No plasma component is above 60: the 30th step towards black, made in frame 498, is the last one seen.
  EXPECT_NE(frames[1 + 498].palette, black);
  for (std::size_t k = 1 + 499; k < frames.size(); ++k) EXPECT_EQ(frames[k].palette, black) << k;
}

TEST(Fin, BlackUpToFrame50ThenTheFirstLineInItsGlow) {
  const auto& trace = full_show().trace;
  const std::string black = testing_support::filled_crc(64000, 0);
  for (std::uint64_t f = full_show().first_frame("Fin"); f <= Closing(51, 1); ++f)
    EXPECT_EQ(trace[f].screen, black) << f;
  EXPECT_EQ(Dumped(Closing(5, 0)).colour(63), (Rgb{63, 63, 63}));
  EXPECT_EQ(Dumped(Closing(5, 0)).colour(67), (Rgb{0, 0, 0}));
  const DumpedFrame& text = Dumped(Closing(52, 0));
  const int letters = text.count(67);
  EXPECT_GT(letters, 0);
  EXPECT_EQ(text.count(67, testing_support::text_box(70, 50, 10)), letters) << "only \"No time...\"";
}

TEST(Fin, GlowSpinsAwayIntoWhite) {
  const DumpedFrame& dissolve = Dumped(Closing(351, 0));  // frame 350's picture
  EXPECT_EQ(dissolve.count(67), 0) << "the blur has taken the letters";
  EXPECT_LT(dissolve.count(0), 64000) << "the glow is there";
  const auto& trace = full_show().trace;
  const std::string white = testing_support::filled_crc(768, 63);
  EXPECT_EQ(trace[Closing(351, 1)].palette, white) << "the flash";
  EXPECT_NE(trace[Closing(382, 1)].palette, white);
  EXPECT_EQ(trace[Closing(383, 0)].palette, white);
  EXPECT_EQ(trace[Closing(389, 1)].frame, full_show().scene("Fin").back().frame);
}

TEST(Apagado, WhiteLineThenBlack) {
  EXPECT_EQ(Dumped(SwitchOff(1)).dac, std::vector<int>(768, 63)) << "the flash";
  // 99 ms after the flash: the vertical close is done and the horizontal one not begun.
  const DumpedFrame& line = Dumped(SwitchOff(8));
  EXPECT_EQ(line.colour(254), (Rgb{63, 63, 63}));
  EXPECT_EQ(line.colour(0), (Rgb{0, 0, 0}));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(line.pixel(x, y), y >= 99 && y <= 101 ? 254 : 0) << x << "," << y;
  EXPECT_EQ(Dumped(Last()).bytes, std::vector<std::uint8_t>(64000, 0));
}

}  // namespace
