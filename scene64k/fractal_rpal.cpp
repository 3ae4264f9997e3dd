// SPDX-License-Identifier: GPL-3.0-or-later
// The still fractal under a turning palette and a shaking caption.
#include <cmath>

#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/flash.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

namespace {

const double pi = 3.141592653589793;

// Greys and yellows four times over the colours, blue once; every component 0 to 62.
void PonPaletaRotacion() {
  for (int r = 0; r < 256; ++r) {
    const unsigned char rg = static_cast<unsigned char>(static_cast<int>(31 * std::sin(r * pi * 2 / 64) + 31));
    const unsigned char b = static_cast<unsigned char>(static_cast<int>(31 * std::sin(r * pi * 2 / 256) + 31));
    SetCol(static_cast<unsigned char>(r), rg, rg, b);
  }
}

}  // namespace

// The fractal, still, recoloured by a palette that turns one colour a frame under a shaking caption.
void FractalRPal() {
  unsigned char Pal[768];
  unsigned char PalTirel[768];

  Cls(vaddr1);
  Flip(vaddr1);
  CargaTirel(vaddr1);
  GetPal(PalTirel);
  SetPal(PaletaNegra);
  Flip(vaddr1);
  FadeTo(PalTirel);
  Flash();
  int vueltas = 0;
  PonPaletaRotacion();
  GetPal(Pal);

  while (!kbhit_KEY() && vueltas < 250) {
    // Straight onto the screen: the next copy of the clean image wipes it.
    if (vueltas > 10) WriteFlipa(3.0, 3.0, "A simple palette rotation...", 255, VideoX);
    RPalLeft(Pal);
    WRetrace();
    Flip(vaddr1);
    vueltas += 1;
  }

  FadeTo(PalTirel);
}
