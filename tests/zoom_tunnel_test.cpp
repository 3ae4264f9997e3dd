// SPDX-License-Identifier: GPL-3.0-or-later
// The title zoom and the pixel tunnel as the show plays them, from the dumped frames of one run.
// A frame shows the palette of the moment of its retrace and the picture copied before it: a
// loop's picture k appears at the retrace after the one it waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "inc64k/inc64k.h"
#include "pc/machine.h"
#include "scene64k/escenas.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"

namespace {

using testing_support::all_components;
using testing_support::DumpedFrame;
using testing_support::full_show;
using testing_support::Pixels;
using testing_support::Rgb;

// Frame numbers from the scenes' first frames; the tunnel's set-up waits one retrace.
std::uint64_t Zoom(int k) { return full_show().first_frame("ZoomVarnok") + k; }
std::uint64_t Tunnel(int k) { return full_show().first_frame("PixelTunnel") + k; }
std::uint64_t TunnelPalette(int steps) { return Tunnel(1 + steps); }
// One retrace later than the palette of the same number: palette step 32 is read at Tunnel(33),
// picture 32 would be at Tunnel(34).
std::uint64_t TunnelPicture(int k) { return Tunnel(2 + k); }

// Asks for the same list of frames on each call, so that one cached run can serve the whole file.
// A test that reads a new frame must add it here; 1 and 33 in the tunnel's list are
// TunnelPalette(0) and TunnelPalette(32).
const DumpedFrame& Dumped(std::uint64_t frame) {
  std::vector<std::uint64_t> frames;
  for (int k : {0, 1, 100, 131, 201, 251, 252}) frames.push_back(Zoom(k));
  for (int k : {0, 1, 33, 290}) frames.push_back(Tunnel(k));
  for (int k : {3, 4, 10, 11, 100, 208, 209, 260, 261}) frames.push_back(TunnelPicture(k));
  return testing_support::cached_capture({}, testing_support::frame_list(frames)).dumped(frame);
}

Pixels InColour(const DumpedFrame& f, int colour, testing_support::Box box = {}) {
  return testing_support::in_colour(f.bytes, colour, box);
}

// Judges the bytes through the palette: a picture full of drawing passes while the entries it uses
// are black, and entries it does not use are ignored.
bool ShowsBlack(const DumpedFrame& f) {
  for (int i = 0; i < 64000; ++i)
    if (f.colour(f.bytes[i]) != Rgb{0, 0, 0}) return false;
  return true;
}

Pixels TextPixels(const DumpedFrame& f, int colour, int x, int y, int chars) {
  return InColour(f, colour, testing_support::text_box(x, y, chars));
}

TEST(ZoomVarnok, OpensBlackAndFlashesWhiteAtFrame100) {
  EXPECT_TRUE(ShowsBlack(Dumped(Zoom(0))));
  EXPECT_TRUE(ShowsBlack(Dumped(Zoom(1)))) << "zoom 0 samples the empty spot under the title";
  EXPECT_TRUE(all_components(Dumped(Zoom(100)).dac, 63));
}

TEST(ZoomVarnok, FadesBackToTheGreyRampThenToBlack) {
  const DumpedFrame& faded = Dumped(Zoom(131));
  EXPECT_EQ(faded.colour(0), (Rgb{1, 1, 1})) << "31 steps from white stop one short of 0";
  // Starts at 1 because entries 0 and 64 are still at 1, 31 retraces after the flash at frame 100,
  // while 1 to 63 already hold their own value.
  for (int k = 1; k < 64; ++k) EXPECT_EQ(faded.colour(k), (Rgb{k, k, k})) << k;
  EXPECT_EQ(faded.colour(64), (Rgb{1, 1, 1}));
  // The pair of neighbouring frames pins the end of the fade: something is still lit at 251 and
  // nothing at 252.
  EXPECT_FALSE(all_components(Dumped(Zoom(251)).dac, 0));
  EXPECT_TRUE(all_components(Dumped(Zoom(252)).dac, 0));
}

TEST(ZoomVarnok, TitleLettersStandBlackInTheMiddle) {
  const DumpedFrame& f = Dumped(Zoom(201));
  // Picked by palette index, not by visible colour: entry 64 fades along with entry 0, so RGB
  // values could not tell the letters from the background.
  const Pixels letters = InColour(f, 64);
  ASSERT_FALSE(letters.empty());
  for (const auto& [x, y] : letters) {
    EXPECT_TRUE(x >= 85 && x < 215 && y >= 85 && y < 105) << x << "," << y;
  }
  EXPECT_FALSE(InColour(f, 40, {80, 80, 220, 110}).empty()) << "a grey glow round the letters";
}

// At each retrace of the title zoom: the canvas and the zoomed view of it about to be shown.
struct CanvasHost : pc::Host {
  std::vector<std::vector<unsigned char>> canvas, view;
  // Copies both buffers, since the scene goes on drawing in them and leaves them cleared at its
  // end. The FrameView is ignored because the test needs the canvas before zooming, which is not
  // on the screen.
  void frame(const pc::FrameView&) override {
    canvas.emplace_back(vaddr1, vaddr1 + 64000);
    view.emplace_back(vaddr2, vaddr2 + 64000);
  }
};

TEST(ZoomVarnok, ZoomGrowsBy001AndStopsAt1_0099994) {
  CanvasHost host;
  pc::reset(&host);
  // Static, because the globals vaddr1 and vaddr2 still point here after the test returns.
  static std::vector<unsigned char> buffer1(64000), buffer2(64000);
  vaddr1 = buffer1.data();
  vaddr2 = buffer2.data();
  IniMode(0x13);
  Cls(vaddr2);
  IniFont8x8();
  ZoomVarnok();
  ASSERT_EQ(host.view.size(), testing_support::scene_length("ZoomVarnok").full);
  std::vector<unsigned char> expected(64000);
  // 100 additions of 0.01 stay just below 1, so a 101st is made.
  for (const auto& [k, zoom] : {std::pair{0, 0.0f}, {101, 1.0099994f}, {200, 1.0099994f}, {279, 1.0099994f}}) {
    // Redoes the zoom from the recorded canvas and compares byte for byte, so the factor has to be
    // the accumulated float, not 1.01f. The same value at frames 101, 200 and 279 shows that the
    // growth has stopped.
    RotoZoom(host.canvas[k].data(), expected.data(), 0, zoom, 0);
    EXPECT_EQ(host.view[k], expected) << "frame " << k;
  }
  EXPECT_EQ(std::count(buffer1.begin(), buffer1.end(), 0) + std::count(buffer2.begin(), buffer2.end(), 0), 128000)
      << "both buffers left cleared";
}

TEST(PixelTunnel, FadesFromWhiteToItsPaletteAndKeepsIt) {
  EXPECT_TRUE(ShowsBlack(Dumped(Tunnel(0))));
  EXPECT_TRUE(all_components(Dumped(TunnelPalette(0)).dac, 63));
  for (std::uint64_t frame : {TunnelPalette(32), Tunnel(290)}) {
    const DumpedFrame& f = Dumped(frame);
    // Starts at 0, unlike the loop in the zoom's test: with 32 steps instead of 31, entry 0 has
    // arrived too. Frame 290 repeats the check to show that the palette then stays.
    for (int k = 0; k < 64; ++k) EXPECT_EQ(f.colour(k), (Rgb{k, k, k})) << k;
    EXPECT_EQ(f.colour(250), (Rgb{0, 0, 63})) << "the blue the next scene writes in";
  }
}

TEST(PixelTunnel, FirstCircleAtFrame4AndTheSwingRestartsAfterFrame208) {
  for (int c = 1; c < 64; ++c) EXPECT_TRUE(InColour(Dumped(TunnelPicture(3)), c).empty()) << c;
  const Pixels first = InColour(Dumped(TunnelPicture(4)), 1);
  EXPECT_EQ(first.count({182, 129}), 1u) << "the first point";
  for (int c = 2; c < 64; ++c) EXPECT_TRUE(InColour(Dumped(TunnelPicture(4)), c).empty()) << c;
  for (const auto& [x, y] : first) {
    EXPECT_TRUE(x >= 166 && x <= 196 && y >= 100 && y <= 130) << x << "," << y << ": radius 15 round (181, 115)";
  }
  // Circle 1 is drawn with the swing angle at 0 again only once it has wrapped.
  const Pixels wrapped = InColour(Dumped(TunnelPicture(209)), 1);
  // An empty set is included in any other, so without this check the next one could pass with no
  // circle drawn.
  ASSERT_FALSE(wrapped.empty());
  // Inclusion rather than equality: points of circle 1 may be missing from the later picture, but
  // none may lie elsewhere. Picture 208 fails the same comparison, which puts the restart exactly
  // between the two.
  EXPECT_TRUE(std::includes(first.begin(), first.end(), wrapped.begin(), wrapped.end()));
  const Pixels before = InColour(Dumped(TunnelPicture(208)), 1);
  EXPECT_FALSE(std::includes(first.begin(), first.end(), before.begin(), before.end()));
}

TEST(PixelTunnel, CreditsComeInOrderAndTheHeadingStandsStill) {
  // Each pair of neighbouring pictures fixes the moment a credit appears: the first between 10 and
  // 11, the last between 260 and 261.
  EXPECT_TRUE(TextPixels(Dumped(TunnelPicture(10)), 250, 20, 40, 5).empty());
  EXPECT_FALSE(TextPixels(Dumped(TunnelPicture(11)), 250, 20, 40, 5).empty()) << "CoDE:";
  EXPECT_TRUE(TextPixels(Dumped(TunnelPicture(260)), 250, 90, 180, 14).empty());
  EXPECT_FALSE(TextPixels(Dumped(TunnelPicture(261)), 250, 90, 180, 14).empty()) << "- Varnok 64K -";
  const Pixels heading = TextPixels(Dumped(TunnelPicture(3)), 250, 10, 10, 20);
  EXPECT_FALSE(heading.empty());
  EXPECT_EQ(TextPixels(Dumped(TunnelPicture(100)), 250, 10, 10, 20), heading);
  // Twenty characters of 8 by 8 pixels from (10, 10) end before x = 170 and y = 18.
  for (const auto& [x, y] : heading) EXPECT_TRUE(x > 10 && x < 170 && y < 18) << x << "," << y;
}

}  // namespace
