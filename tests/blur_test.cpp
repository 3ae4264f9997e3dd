// SPDX-License-Identifier: GPL-3.0-or-later
// The blur: constant buffers, sums that wrap, the smear, the borders, and the vector path.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "scene64k/generadores.h"

namespace {

using Buffer = std::vector<unsigned char>;

int Pos(int x, int y) { return y * 320 + x; }

bool OnTheBorder(int i) {
  const int x = i % 320, y = i / 320;
  return y == 0 || y == 199 || x < 6 || x > 313;
}

TEST(MakeBlur, ConstantBuffersUpTo63StayAsTheyAre) {
  for (int v : {0, 1, 37, 63}) {
    Buffer b(64000, static_cast<unsigned char>(v));
    MakeBlur(b.data());
    EXPECT_EQ(b, Buffer(64000, static_cast<unsigned char>(v))) << v;
  }
}

TEST(MakeBlur, SixtyFoursWrapBothSums) {
  Buffer b(64000, 64);
  MakeBlur(b.data());
  EXPECT_EQ(b[Pos(6, 1)], 0);
  EXPECT_EQ(b[Pos(7, 1)], 24);
}

TEST(MakeBlur, SingleBrightPixelSmearsDownAndRight) {
  struct Expected {
    int x, y, v;
  };
  const Expected expected[] = {
      {99, 99, 8},  {100, 99, 9},  {101, 99, 9},  {102, 99, 1},                  // row 99
      {98, 100, 1}, {99, 100, 10}, {100, 100, 4}, {101, 100, 2}, {102, 100, 1},  // row 100
      {98, 101, 1}, {99, 101, 2},  {100, 101, 2}, {101, 101, 1},                 // row 101
  };
  Buffer b(64000, 0);
  b[Pos(100, 100)] = 64;
  MakeBlur(b.data());
  Buffer w(64000, 0);
  for (const Expected& e : expected) w[Pos(e.x, e.y)] = static_cast<unsigned char>(e.v);
  for (int i = 0; i < 64000; ++i) EXPECT_EQ(b[i], w[i]) << "pixel " << i % 320 << "," << i / 320;
}

TEST(MakeBlur, SideSumOf255Wraps) {
  Buffer b(64000, 0);
  b[Pos(100, 100)] = 255;
  MakeBlur(b.data());
  EXPECT_EQ(b[Pos(99, 99)], 31);
  EXPECT_EQ(b[Pos(100, 99)], 3);
}

TEST(MakeBlur, BordersKeepTheirValues) {
  Buffer b(64000);
  for (int i = 0; i < 64000; ++i) b[i] = static_cast<unsigned char>(i * 31 + i / 320);
  const Buffer before = b;
  MakeBlur(b.data());
  int changed = 0;
  for (int i = 0; i < 64000; ++i) {
    if (OnTheBorder(i))
      EXPECT_EQ(b[i], before[i]) << "pixel " << i % 320 << "," << i / 320;
    else
      changed += b[i] != before[i];
  }
  EXPECT_GT(changed, 0);
}

// The vector path must give the plain loop's bytes. Values up to 63 are what the scenes blur;
// full bytes make both sums wrap; a sparse buffer has long runs of zeros between lit pixels.
TEST(MakeBlur, FastPathEqualsPlainLoopOnRandomBuffers) {
  const struct {
    const char* name;
    int max, lit_percent;
  } cases[] = {{"0 to 63", 63, 100}, {"full bytes", 255, 100}, {"sparse", 255, 3}};
  std::mt19937 random(14);
  for (const auto& c : cases)
    for (int round = 0; round < 4; ++round) {
      Buffer rapido(64000);
      std::uniform_int_distribution<int> value(0, c.max), percent(0, 99);
      for (unsigned char& v : rapido)
        v = percent(random) < c.lit_percent ? static_cast<unsigned char>(value(random)) : 0;
      Buffer plano = rapido;
      MakeBlur(rapido.data());
      MakeBlurPlano(plano.data());
      EXPECT_EQ(rapido, plano) << c.name << ", round " << round;
    }
}

}  // namespace
