// SPDX-License-Identifier: GPL-3.0-or-later
// The rotozoom's sampled positions, its edges, its range, and the vector path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "scene64k/generadores.h"
#include "tests/support/noise.h"

namespace {

constexpr int kOutside = -1;

// The ring position each screen pixel read: two sources name every position of the picture,
// and a zero in the high byte marks a pixel filled from outside it.
std::vector<int> Samples(float ang, float zoom) {
  std::vector<unsigned char> low(64000), high(64000), a(64000), b(64000);
  for (int i = 0; i < 64000; ++i) {
    low[i] = static_cast<unsigned char>(i & 255);
    high[i] = static_cast<unsigned char>((i >> 8) + 1);
  }
  RotoZoom(low.data(), a.data(), ang, zoom, 0);
  RotoZoom(high.data(), b.data(), ang, zoom, 0);
  std::vector<int> pos(64000);
  for (int i = 0; i < 64000; ++i) pos[i] = b[i] == 0 ? kOutside : (b[i] - 1) * 256 + a[i];
  return pos;
}

int Pos(int x, int y) { return y * 320 + x; }

TEST(RotoZoom, SampledPositions) {
  struct Case {
    float ang, zoom;
    int xc, yc, pos;
  };
  const Case cases[] = {
      {0, 1, 0, 0, Pos(0, 0)},         {0, 1, 319, 0, Pos(319, 0)},
      {0, 1, 0, 199, 63679},           {0, 1, 319, 199, kOutside},  // 64319
      {0, 0, 0, 0, Pos(160, 100)},     {0, 0, 0, 199, Pos(159, 100)},
      {0, 0, 319, 199, Pos(160, 101)}, {0, 1.0099994f, 0, 0, kOutside},  // 65214
      {0, 1.0099994f, 319, 0, 1},      {0.5f, 1, 160, 100, Pos(64, 100)},
  };
  for (const Case& c : cases) {
    const std::vector<int> pos = Samples(c.ang, c.zoom);
    EXPECT_EQ(pos[Pos(c.xc, c.yc)], c.pos) << "ang " << c.ang << " zoom " << c.zoom << " pixel " << c.xc << "," << c.yc;
  }
}

TEST(RotoZoom, UnitZoomDriftsAndRunsOffTheEndOnlyInTheLastRow) {
  const std::vector<int> pos = Samples(0, 1);
  int shifted = 0;
  for (int i = 0; i < 64000; ++i) {
    if (pos[i] != i) ++shifted;
    const bool outside = i >= Pos(286, 199);
    EXPECT_EQ(pos[i] == kOutside, outside) << "pixel " << i;
  }
  EXPECT_EQ(shifted, 32616);
}

TEST(RotoZoom, ZeroZoomSamplesFourPixels) {
  const std::vector<int> pos = Samples(0, 0);
  for (int p : pos)
    EXPECT_TRUE(p == Pos(159, 100) || p == Pos(160, 100) || p == Pos(159, 101) || p == Pos(160, 101)) << p;
}

TEST(RotoZoom, RewritesAllOfWhereAndLeavesSourceAlone) {
  // No source byte is 0xAA, so a pixel left unwritten shows.
  std::vector<unsigned char> source(64000), target(64000, 0xAA);
  for (int i = 0; i < 64000; ++i) source[i] = static_cast<unsigned char>(i % 0xA9 + 1);
  const std::vector<unsigned char> copy = source;
  RotoZoom(source.data(), target.data(), 0.3f, 2.5f, 0);
  EXPECT_EQ(source, copy);
  for (int i = 0; i < 64000; ++i) ASSERT_NE(target[i], 0xAA) << "pixel " << i;
}

// Every angle and zoom the scenes pass, and some beyond, stay defined and inside the source: with
// the picture and the screen set in guard bytes of their own value, a pixel read from past the
// picture or written past the screen shows in any build, not only under the sanitizers.
TEST(RotoZoom, ShowRangeStaysDefined) {
  constexpr int kGuard = 4096;  // beyond the ring's 65536 positions
  constexpr unsigned char kPicture = 9, kBlack = 0, kSourceGuard = 0xEE, kTargetGuard = 0xDD;
  std::vector<unsigned char> source(kGuard + 64000 + kGuard, kSourceGuard), target(source.size(), kTargetGuard);
  std::fill_n(source.begin() + kGuard, 64000, kPicture);
  const unsigned char* picture = source.data() + kGuard;
  unsigned char* screen = target.data() + kGuard;
  const auto check = [&](float ang, float zoom, float distorsion) {
    RotoZoom(picture, screen, ang, zoom, distorsion);
    for (int i = 0; i < 64000; ++i)
      ASSERT_TRUE(screen[i] == kPicture || screen[i] == kBlack)
          << "ang " << ang << " zoom " << zoom << " distorsion " << distorsion << " pixel " << i << " read "
          << int{screen[i]};
    for (int i = 0; i < kGuard; ++i)
      ASSERT_TRUE(target[i] == kTargetGuard && target[kGuard + 64000 + i] == kTargetGuard)
          << "ang " << ang << " zoom " << zoom << " wrote past the screen";
  };
  for (float ang = -6.5f; ang <= 6.5f; ang += 0.37f)
    for (float zoom = -4.5f; zoom <= 4.5f; zoom += 0.29f) {
      check(ang, zoom, 0);
      if (HasFatalFailure()) return;
    }
  check(1e30f, 1e30f, 0);
  check(0.5f, 1, 3.5f);
  check(0.5f, 1, 1e38f);
}

TEST(RotoZoom, DistorsionShortensTheRows) {
  std::vector<unsigned char> low(64000), high(64000), a(64000), b(64000);
  for (int i = 0; i < 64000; ++i) {
    low[i] = static_cast<unsigned char>(i & 255);
    high[i] = static_cast<unsigned char>((i >> 8) + 1);
  }
  RotoZoom(low.data(), a.data(), 0, 1, 0.5f);
  RotoZoom(high.data(), b.data(), 0, 1, 0.5f);
  // Pixel (10, 100) steps to source column 9 of row 100, read at trunc(100 * 319.5 + 9).
  const int p = Pos(10, 100);
  EXPECT_EQ((b[p] - 1) * 256 + a[p], 31959);
}

// The vector path must give the plain loops' bytes: the show's angles and zooms, zooms far past
// them, and a source of every byte value so that a wrong lane or a stray high byte shows.
TEST(RotoZoom, FastPathEqualsPlainLoops) {
  const std::vector<unsigned char> source = testing_support::noise(64000, 7);
  std::vector<unsigned char> fast(64000), plain(64000);
  const float angles[] = {0, 0.5f, 2.9f, -3.1f, 1.5707964f, 4, -6, 100.25f};
  const float zooms[] = {0, 0.01f, 0.5f, 1, 1.0099994f, 1.3f, -2.6f, 4, -4, 37.5f, 90};
  for (float ang : angles)
    for (float zoom : zooms) {
      RotoZoom(source.data(), fast.data(), ang, zoom, 0);
      RotoZoomPlano(source.data(), plain.data(), ang, zoom, 0);
      ASSERT_EQ(fast, plain) << "ang " << ang << " zoom " << zoom;
    }
}

}  // namespace
