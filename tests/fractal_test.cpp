// SPDX-License-Identifier: GPL-3.0-or-later
// The fractal image and palette: named pixels, colours, kept columns, and the vector path.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "inc64k/paleta.h"
#include "scene64k/generadores.h"
#include "tests/support/recording_host.h"

namespace {

using Buffer = std::vector<unsigned char>;

// CargaTirel also sets the palette, which GetPal reads back from the PC. A fresh PC before each
// test keeps one test's palette out of the next.
class CargaTirelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::fresh_pc(host_); }
  testing_support::RecordingHost host_;
};

TEST_F(CargaTirelTest, NamedPixels) {
  Buffer b(64000, 0);
  CargaTirel(b.data());
  struct Case {
    int x, y, color;
  };
  const Case cases[] = {{5, 100, 0}, {85, 100, 0}, {180, 100, 0}, {319, 0, 6}, {200, 100, 18}, {120, 50, 15}};
  for (const Case& c : cases) EXPECT_EQ(b[c.y * 320 + c.x], c.color) << c.x << "," << c.y;
}

TEST_F(CargaTirelTest, ColoursAreZeroOrMultiplesOfThreeFrom6To60) {
  Buffer b(64000, 0);
  CargaTirel(b.data());
  for (int i = 0; i < 64000; ++i) {
    // Columns 0 to 4 are not drawn, so they hold the caller's bytes and say nothing about the
    // colours.
    if (i % 320 < 5) continue;
    const int c = b[i];
    EXPECT_TRUE(c == 0 || (c % 3 == 0 && c >= 6 && c <= 60)) << "pixel " << i << " colour " << c;
  }
}

TEST_F(CargaTirelTest, ColumnsZeroToFourKeepTheirContentAndRepeatsAreIdentical) {
  // 200 lies above 60, the highest colour drawn, so any pixel written into the kept columns would
  // stand out.
  Buffer b(64000, 200);
  CargaTirel(b.data());
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b[y * 320 + x], 200) << x << "," << y;
  const Buffer first = b;
  // The second run starts from the first one's output. An equal result shows that the image does
  // not depend on what the buffer held.
  CargaTirel(b.data());
  EXPECT_EQ(b, first);
}

TEST_F(CargaTirelTest, PaletteIsFourSixBitRamps) {
  Buffer b(64000, 0);
  CargaTirel(b.data());
  unsigned char pal[768];
  GetPal(pal);
  // Red, green, yellow and blue ramps of 64 entries each, rising from 0 to 63. Entry 150 is 22
  // steps into the yellow one, so it is (22, 22, 0).
  for (int k = 0; k < 256; ++k) {
    const int v = k % 64;
    const int r = k < 64 || (k >= 128 && k < 192) ? v : 0;
    const int g = (k >= 64 && k < 192) ? v : 0;
    const int bl = k >= 192 ? v : 0;
    EXPECT_EQ(pal[k * 3], r) << k;
    EXPECT_EQ(pal[k * 3 + 1], g) << k;
    EXPECT_EQ(pal[k * 3 + 2], bl) << k;
  }
  const int colours[][4] = {{100, 0, 36, 0}, {150, 22, 22, 0}, {250, 0, 0, 58}};
  for (const auto& c : colours)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(pal[c[0] * 3 + j], c[j + 1]) << c[0];
}

// The vector path must give the plain loop's bytes and palette; columns 0 to 4 hold a pattern
// that neither may touch.
TEST_F(CargaTirelTest, FastPathEqualsPlainLoop) {
  Buffer fast(64000), plain(64000);
  // Both buffers start with the same pattern, so equal results also cover the kept columns.
  for (int i = 0; i < 64000; ++i) fast[i] = plain[i] = static_cast<unsigned char>(i * 7);
  CargaTirel(fast.data());
  unsigned char fast_palette[768], plain_palette[768];
  GetPal(fast_palette);
  // Without a fresh PC, the palette left by the first call would still be there and could hide a
  // plain loop that sets none.
  testing_support::fresh_pc(host_);
  CargaTirelPlano(plain.data());
  GetPal(plain_palette);
  EXPECT_EQ(fast, plain);
  EXPECT_TRUE(std::equal(fast_palette, fast_palette + 768, plain_palette));
}

}  // namespace
