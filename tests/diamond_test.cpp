// SPDX-License-Identifier: GPL-3.0-or-later
// The diamond's model, rotation, projection and drawing held to their numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "diamante/diamante.h"
#include "inc64k/video.h"

namespace {

using Buffer = std::vector<unsigned char>;

// Index p stands for pol(p + 1). The entries point at the globals themselves, so a test sees what
// CreaDiamante and RotaDiamante write and must copy a polygon by value to keep its earlier state.
Poligono* const kDiamante[8] = {&pol1, &pol2, &pol3, &pol4, &pol5, &pol6, &pol7, &pol8};

// The eight polygons and the scales Lentex and Lentey are globals that outlive a test, so each
// test starts from zeroed polygons and a scale of 200, whatever ran before it.
class DiamondTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Poligono* p : kDiamante) std::memset(p, 0, sizeof *p);
    Lentex = Lentey = 200;
  }
  void TearDown() override { Lentex = Lentey = 200; }
};

// Bit for bit, so that -0 and 0 differ; TVertice is floats alone, without padding.
bool SameVertex(const TVertice& a, const TVertice& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

// Member by member: the padding after color and numvert holds nothing.
bool SamePolygon(const Poligono& a, const Poligono& b) {
  if (a.color != b.color || a.numvert != b.numvert) return false;
  // All nine slots are compared whatever numvert says, so a stray write past the third corner also
  // counts as a difference.
  for (int v = 0; v < 9; ++v)
    if (!SameVertex(a.Vertice[v], b.Vertice[v])) return false;
  return true;
}

TEST_F(DiamondTest, ModelTable) {
  // Indexed as polygon, corner, then x, y, z. The third corner is the tip: z = 100 for the upper
  // faces, -200 for the lower. The third and seventh rows are equal, which the last check of this
  // test confirms on the whole polygons.
  const float t[8][3][3] = {
      {{-100, -100, 0}, {-100, 100, 0}, {0, 0, 100}}, {{-100, 100, 0}, {100, 100, 0}, {0, 0, 100}},
      {{100, 100, 0}, {100, -100, 0}, {0, 0, 100}},   {{100, -100, 0}, {-100, -100, 0}, {0, 0, 100}},
      {{100, 100, 0}, {100, -100, 0}, {0, 0, -200}},  {{-100, 100, 0}, {100, 100, 0}, {0, 0, -200}},
      {{100, 100, 0}, {100, -100, 0}, {0, 0, 100}},   {{100, -100, 0}, {-100, -100, 0}, {0, 0, -200}},
  };
  CreaDiamante();
  const TVertice zero{};
  for (int p = 0; p < 8; ++p) {
    const Poligono& pol = *kDiamante[p];
    EXPECT_EQ(pol.color, 255);
    EXPECT_EQ(pol.numvert, 3);
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(pol.Vertice[v].orx, t[p][v][0]) << "pol" << p + 1 << " corner " << v;
      EXPECT_EQ(pol.Vertice[v].ory, t[p][v][1]) << "pol" << p + 1 << " corner " << v;
      EXPECT_EQ(pol.Vertice[v].orz, t[p][v][2]) << "pol" << p + 1 << " corner " << v;
    }
    // SetUp zeroed these slots, so anything CreaDiamante put beyond the three corners would show,
    // even a -0.
    for (int v = 3; v < 9; ++v) EXPECT_TRUE(SameVertex(pol.Vertice[v], zero)) << "pol" << p + 1 << " slot " << v;
  }
  EXPECT_TRUE(SamePolygon(pol3, pol7));
}

// RotaDiamante fills the rotated and projected fields. Building the model again must rewrite only
// the same or-coordinates, so every member still equals the copy taken before.
TEST_F(DiamondTest, SecondCreaDiamanteLeavesDerivedFields) {
  CreaDiamante();
  RotaDiamante(0, 0.7f, 1.1f, 0, 10, 400);
  Poligono before[8];
  for (int p = 0; p < 8; ++p) before[p] = *kDiamante[p];
  CreaDiamante();
  for (int p = 0; p < 8; ++p) EXPECT_TRUE(SamePolygon(before[p], *kDiamante[p])) << p;
}

struct ProjectionCase {
  float rotx, roty, rotz;
  short scale;
  float orx, ory, orz, x, y;
};

// The expected positions follow 160 + scale * x / 500 and 100 + scale * y / 500 where the turned z
// is 0. For x = -100 at scale 200 that is 160 - 40 = 120. A quarter turn in roty carries z onto x,
// so z = -200 lands at 160 - 80 = 80.
TEST_F(DiamondTest, Projection) {
  const float pi2 = std::numbers::pi_v<float> / 2;
  const ProjectionCase cases[] = {
      {0, 0, 0, 200, -100, -100, 0, 120, 60},
      {0, 0, 0, 200, 100, 100, 0, 200, 140},
      {0, 0, 0, 200, 0, 0, 100, 160, 100},
      {0, 0, 0, 200, 0, 0, -200, 160, 100},
      {0, pi2, 0, 200, 0, 0, -200, 80, 100},
      {0, pi2, 0, 200, 0, 0, 100, 200, 100},
      {0.4f, 1.3f, 2.2f, 0, 100, -100, 0, 160, 100},
      {0, 0, 0, -200, 100, 100, 0, 120, 60},  // mirrored through the centre
  };
  for (const ProjectionCase& c : cases) {
    Poligono pol{};
    // All three corners get the same point and only corner 0 is read back. numvert stays 0, so the
    // projection may not depend on it.
    for (int v = 0; v < 3; ++v) {
      pol.Vertice[v].orx = c.orx;
      pol.Vertice[v].ory = c.ory;
      pol.Vertice[v].orz = c.orz;
    }
    // The scale reaches CalculaRot through these globals, so it has to be set before the call.
    Lentex = Lentey = c.scale;
    CalculaRot(&pol, c.rotx, c.roty, c.rotz, 0, 0, 500);
    EXPECT_NEAR(pol.Vertice[0].x, c.x, 1e-3) << c.orx << "," << c.ory << "," << c.orz << " roty " << c.roty;
    EXPECT_NEAR(pol.Vertice[0].y, c.y, 1e-3) << c.orx << "," << c.ory << "," << c.orz << " roty " << c.roty;
  }
}

// A quarter turn in rotz takes (100, 100, 0) to (-100, 100, 0), and one in rotx takes (0, 0, 100)
// to (0, -100, 0). This pins the sense of both turns, not just their axes.
TEST_F(DiamondTest, RotationAxesAndUntouchedSlots) {
  const float pi2 = std::numbers::pi_v<float> / 2;
  Poligono pol{};
  // A count of 8 with only three model corners: slots 3 to 8 must stay as they are even when
  // numvert claims them.
  pol.numvert = 8;
  const float model[3][3] = {{100, 100, 0}, {0, 0, 100}, {-30, 70, 20}};
  for (int v = 0; v < 9; ++v) {
    TVertice& t = pol.Vertice[v];
    if (v < 3)
      t.orx = model[v][0], t.ory = model[v][1], t.orz = model[v][2];
    else
      t.x = t.y = t.orx = t.ory = t.orz = 7;
  }
  const Poligono before = pol;

  CalculaRot(&pol, 0, 0, pi2, 0, 0, 500);
  EXPECT_NEAR(pol.Vertice[0].rx, -100, 1e-4);
  EXPECT_NEAR(pol.Vertice[0].ry, 100, 1e-4);
  EXPECT_NEAR(pol.Vertice[0].rz, 0, 1e-4);

  CalculaRot(&pol, pi2, 0, 0, 0, 0, 500);
  EXPECT_NEAR(pol.Vertice[1].rx, 0, 1e-4);
  EXPECT_NEAR(pol.Vertice[1].ry, -100, 1e-4);
  EXPECT_NEAR(pol.Vertice[1].rz, 0, 1e-4);

  // At arbitrary angles only the distance from the origin is known beforehand: about 141.42, 100
  // and 78.74 for the three corners. A rotation must keep it.
  CalculaRot(&pol, 0.9f, -2.1f, 5.3f, 0, 0, 500);
  for (int v = 0; v < 3; ++v) {
    const TVertice& t = pol.Vertice[v];
    EXPECT_NEAR(std::hypot(t.rx, t.ry, t.rz), std::hypot(t.orx, t.ory, t.orz), 1e-3) << v;
  }
  for (int v = 3; v < 9; ++v) EXPECT_TRUE(SameVertex(pol.Vertice[v], before.Vertice[v])) << v;
}

// A triangle with these projected corners, drawn alone; the pixels it lit.
Buffer Drawn(float x0, float y0, float x1, float y1, float x2, float y2, unsigned char numvert = 3) {
  Poligono pol{};
  pol.color = 255;
  pol.numvert = numvert;
  pol.Vertice[0].x = x0, pol.Vertice[0].y = y0;
  pol.Vertice[1].x = x1, pol.Vertice[1].y = y1;
  pol.Vertice[2].x = x2, pol.Vertice[2].y = y2;
  // One byte per pixel, 320 x 200, row by row.
  Buffer b(64000, 0);
  PutPoligon(pol, b.data());
  return b;
}

// Builds the expected picture with Line itself in colour 63, the value an outline of polygon
// colour 255 leaves in the buffer.
Buffer Lines(std::initializer_list<std::array<int, 4>> lines) {
  Buffer b(64000, 0);
  for (const auto& l : lines) Line(l[0], l[1], l[2], l[3], 63, b.data());
  return b;
}

// The third edge runs from the last corner back to the first, so the outline closes. With numvert
// 0 nothing is drawn at all.
TEST_F(DiamondTest, OutlineOfATriangle) {
  EXPECT_EQ(Drawn(120, 60, 200, 140, 160, 100),
            Lines({{120, 60, 200, 140}, {200, 140, 160, 100}, {160, 100, 120, 60}}));
  EXPECT_EQ(Drawn(120, 60, 200, 140, 160, 100, 0), Buffer(64000, 0));
}

TEST_F(DiamondTest, EndpointsTruncateThenClamp) {
  // -0.7 -> 0, 319.9 -> 319, -1.5 -> -1 -> 0, 320.2 -> 320 -> 319, a row of 233.4 -> 199.
  EXPECT_EQ(Drawn(-0.7f, 10.5f, 319.9f, 20, -1.5f, 233.4f),
            Lines({{0, 10, 319, 20}, {319, 20, 0, 199}, {0, 199, 0, 10}}));
  // Here -3.9 becomes -3 and then 0, 5.99 becomes 5, and the huge values end at 319 and 0. The
  // first and third corners thus meet, and the closing edge is a single pixel.
  EXPECT_EQ(Drawn(320.2f, -3.9f, 5.99f, 199.99f, 1e9f, -1e9f),
            Lines({{319, 0, 5, 199}, {5, 199, 319, 0}, {319, 0, 319, 0}}));
}

TEST_F(DiamondTest, ZeroScaleDrawsTheCentrePixel) {
  CreaDiamante();
  Lentex = Lentey = 0;
  RotaDiamante(0, 0.3f, 1.2f, 0, 0, 500);
  Buffer b(64000, 0);
  PutDiamante(b.data());
  Buffer w(64000, 0);
  // With scale 0 every corner projects to (160, 100), offset 32160, so all the edges shrink to
  // this one pixel.
  w[100 * 320 + 160] = 63;
  EXPECT_EQ(b, w);
}

TEST_F(DiamondTest, DrawingLeavesTheGlobalPolygons) {
  CreaDiamante();
  RotaDiamante(0, 0.5f, 0.25f, 0, 0, 400);
  Poligono before[8];
  for (int p = 0; p < 8; ++p) before[p] = *kDiamante[p];
  Buffer b(64000, 0);
  PutDiamante(b.data());
  for (int p = 0; p < 8; ++p) {
    EXPECT_TRUE(SamePolygon(before[p], *kDiamante[p])) << p;
    // Slot 3 lies just past the triangle, where a closing copy of corner 0 would land if drawing
    // stored it in the global.
    EXPECT_EQ(kDiamante[p]->Vertice[3].x, 0);
    EXPECT_EQ(kDiamante[p]->Vertice[3].y, 0);
  }
  for (unsigned char v : b) EXPECT_TRUE(v == 0 || v == 63);
}

}  // namespace
