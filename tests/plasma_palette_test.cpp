// SPDX-License-Identifier: GPL-3.0-or-later
// The plasma palette from its starting phases, and the phases moving on.
#include <gtest/gtest.h>

#include <string>

#include "inc64k/paleta.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "tests/support/recording_host.h"

namespace {

// Colour, red, green, blue.
using Color = int[4];

// Mismatches between the DAC and the colours, one line each.
std::string Differences(const Color* colours, int n) {
  unsigned char pal[768];
  GetPal(pal);
  std::string out;
  for (int c = 0; c < n; ++c)
    for (int j = 0; j < 3; ++j)
      if (pal[colours[c][0] * 3 + j] != colours[c][j + 1])
        out += "colour " + std::to_string(colours[c][0]) + " component " + std::to_string(j) + " is " +
               std::to_string(pal[colours[c][0] * 3 + j]) + ", expected " + std::to_string(colours[c][j + 1]) + "\n";
  for (int i = 0; i < 768; ++i)
    if (pal[i] > 60) out += "entry " + std::to_string(i) + " above 60\n";
  return out;
}

// The phases move on with each call; the show's start sets them back.
TEST(SetPalPlasma, StartingPhasesThenPhasesMoved) {
  testing_support::RecordingHost host;
  testing_support::fresh_pc(host);
  SetPalPlasma();
  SetPalPlasma();
  scene64k::Reinicia();
  SetPalPlasma();
  const Color start[] = {{0, 55, 30, 4},    {32, 37, 8, 22},  {96, 1, 8, 58},
                         {160, 22, 51, 37}, {224, 58, 51, 1}, {8, 52, 24, 7}};
  std::string failures = Differences(start, 6);
  // After one call r = 0.5735987755982989, g = 1.5207963267948965, b = 3.765191429188092:
  // colour 8 becomes (51.54, 25.63, 9.53), truncated.
  SetPalPlasma();
  const Color after[] = {{8, 51, 25, 9}};
  failures += Differences(after, 1);
  EXPECT_EQ(failures, "");
}

}  // namespace
