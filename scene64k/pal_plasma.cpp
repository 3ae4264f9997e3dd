// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene64k/generadores.h"

#include <cmath>

#include "inc64k/paleta.h"

namespace {

// The phases move on with every call and last for the whole run.
double r, g, b;

// 0 to 60: the argument never leaves 0..2 * 30.
unsigned char Componente(double u, double fase) {
  return static_cast<unsigned char>(static_cast<int>(30 * (std::cos(u + fase) + 1)));
}

}  // namespace

void IniPalPlasma() {
  r = 0.5235987755982988;
  g = 1.5707963267948966;
  b = 3.665191429188092;
}

void SetPalPlasma() {
  for (int i = 0; i < 256; ++i) {
    const double u = i * 0.02454369260617026;
    SetCol(static_cast<unsigned char>(i), Componente(u, r), Componente(u, g), Componente(u, b));
  }
  r += 0.05;
  g -= 0.05;
  b += 0.1;
}
