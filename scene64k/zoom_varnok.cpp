// SPDX-License-Identifier: GPL-3.0-or-later
// The title, blurred into a grey glow, zoomed out of one spot until it stands at its own size.
#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

void ZoomVarnok() {
  unsigned char PalZoom[768];

  Cls(vaddr1);
  float rot1 = 0;
  int vueltas = 0;
  for (int i = 0; i < 64; ++i) SetCol(i, i, i, i);
  SetCol(64, 0, 0, 0);
  GetPal(PalZoom);

  while (!kbhit_KEY() && vueltas < 280) {
    MakeBlur(vaddr1);
    WriteFlipa(90, 90, "  Varnok 64K  ", 64, vaddr1);
    RotoZoom(vaddr1, vaddr2, 0, rot1, 0);
    if (rot1 < 1.0) rot1 += 0.01;
    if (vueltas == 100) SetPal(PaletaBlanca);
    if (vueltas > 100 && vueltas < 132) FadeToStep(PalZoom, vueltas - 20);
    if (vueltas > 220) FadeToStep(PaletaNegra, vueltas - 220);
    WRetrace();
    Flip(vaddr2);
    vueltas += 1;
  }

  Cls(vaddr1);
  Cls(vaddr2);
}
