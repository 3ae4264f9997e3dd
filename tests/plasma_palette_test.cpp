#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "inc64k/paleta.h"
#include "scene64k/generadores.h"
#include "tests/support/recording_host.h"

namespace {

// Colour, red, green, blue.
using Color = int[4];

// Mismatches between the DAC and the colours, one line each.
std::string Diferencias(const Color* colores, int n) {
  unsigned char pal[768];
  GetPal(pal);
  std::string out;
  for (int c = 0; c < n; ++c)
    for (int j = 0; j < 3; ++j)
      if (pal[colores[c][0] * 3 + j] != colores[c][j + 1])
        out += "colour " + std::to_string(colores[c][0]) + " component " + std::to_string(j) + " is " +
               std::to_string(pal[colores[c][0] * 3 + j]) + ", expected " + std::to_string(colores[c][j + 1]) + "\n";
  for (int i = 0; i < 768; ++i)
    if (pal[i] > 60) out += "entry " + std::to_string(i) + " above 60\n";
  return out;
}

// Two calls from the starting phases; the mismatches go to stderr and set the exit status.
int DosLlamadas() {
  testing_support::RecordingHost host;
  testing_support::fresh_pc(host);
  SetPalPlasma();
  const Color inicio[] = {
      {0, 55, 30, 4}, {32, 37, 8, 22}, {96, 1, 8, 58}, {160, 22, 51, 37}, {224, 58, 51, 1}, {8, 52, 24, 7}};
  std::string fallos = Diferencias(inicio, 6);
  // After one call r = 0.5735987755982989, g = 1.5207963267948965, b = 3.765191429188092:
  // colour 8 becomes (51.54, 25.63, 9.53), truncated.
  SetPalPlasma();
  const Color despues[] = {{8, 51, 25, 9}};
  fallos += Diferencias(despues, 1);
  std::fputs(fallos.c_str(), stderr);
  return fallos.empty() ? 0 : 1;
}

// The phases live for the whole run and other tests play the plasma, so the starting phases are
// only seen in a fresh process.
TEST(SetPalPlasmaDeathTest, StartingPhasesThenPhasesMoved) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(DosLlamadas()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
