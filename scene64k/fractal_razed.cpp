// SPDX-License-Identifier: GPL-3.0-or-later
// The fractal fades in from white twice, under captions that shake over the still image.
#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

void FractalRazed() {
  unsigned char PalTirel[768];

  int vueltas = 0;
  Cls(vaddr1);
  CargaTirel(vaddr1);
  GetPal(PalTirel);
  SetPal(PaletaBlanca);

  while (!kbhit_KEY() && vueltas < 200) {
    // The captions go straight onto the screen; the copy below wipes them.
    if (vueltas > 10) WriteFlipa(20.0, 30.0, "Brumaris Scener's", 250, VideoX);
    if (vueltas > 80) WriteFlipa(20.0, 170.0, "More Greet's !", 250, VideoX);
    if (vueltas > 0 && vueltas < 32) FadeToStep(PalTirel, vueltas);
    if (vueltas == 80) SetPal(PaletaBlanca);
    if (vueltas > 80 && vueltas < 113) FadeToStep(PalTirel, vueltas - 80);
    WRetrace();
    Flip(vaddr1);
    vueltas += 1;
  }
}
