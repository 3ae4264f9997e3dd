#include <gtest/gtest.h>

#include "inc64k/paleta.h"
#include "scene64k/generadores.h"
#include "tests/support/recording_host.h"

namespace {

// The phases live for the whole run, so only this one test may call SetPalPlasma first;
// later calls are checked against the phases that the first moved on.
TEST(SetPalPlasma, StartingPhasesThenPhasesMoved) {
  testing_support::RecordingHost host;
  testing_support::fresh_pc(host);
  SetPalPlasma();
  unsigned char pal[768];
  GetPal(pal);
  const int colores[][4] = {
      {0, 55, 30, 4}, {32, 37, 8, 22}, {96, 1, 8, 58}, {160, 22, 51, 37}, {224, 58, 51, 1}};
  for (const auto& c : colores)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(pal[c[0] * 3 + j], c[j + 1]) << "colour " << c[0] << " component " << j;
  for (int i = 0; i < 768; ++i) EXPECT_LE(pal[i], 60) << i;

  // The second call shows the phases after the first: r 0.5735987755982989, g 1.5207963267948965,
  // b 3.765191429188092: colour 8 goes from (52, 24, 7) to (51.54, 25.63, 9.53), truncated.
  EXPECT_EQ(pal[8 * 3], 52);
  SetPalPlasma();
  GetPal(pal);
  EXPECT_EQ(pal[8 * 3], 51);
  EXPECT_EQ(pal[8 * 3 + 1], 25);
  EXPECT_EQ(pal[8 * 3 + 2], 9);
}

}  // namespace
