// SPDX-License-Identifier: GPL-3.0-or-later
// The plasma's palette, three cosines whose phases move on every frame.
#include "scene64k/generadores.h"

#include <cmath>

#include "inc64k/paleta.h"

FasesPlasma FasesPal;

namespace {

// 0 to 60: the argument never leaves 0..2 * 30.
unsigned char Componente(double u, double fase) {
  return static_cast<unsigned char>(static_cast<int>(30 * (std::cos(u + fase) + 1)));
}

}  // namespace

void IniPalPlasma() { FasesPal = {0.5235987755982988, 1.5707963267948966, 3.665191429188092}; }

void SetPalPlasma() {
  for (int i = 0; i < 256; ++i) {
    const double u = i * 0.02454369260617026;
    SetCol(static_cast<unsigned char>(i), Componente(u, FasesPal.r), Componente(u, FasesPal.g),
           Componente(u, FasesPal.b));
  }
  FasesPal.r += 0.05;
  FasesPal.g -= 0.05;
  FasesPal.b += 0.1;
}
