// SPDX-License-Identifier: GPL-3.0-or-later
// The red diamond turning while the credits come up in the blue that the tunnel left in colour 250.
#include <cmath>

#include "diamante/diamante.h"
#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

// Draws each frame off screen in vaddr1, shows it with Flip, then clears the buffer so that no
// trail builds up. The three ramps fill colours 0 to 191 and leave 250, the captions' colour, as
// it was. A key or 430 frames ends the loop.
void Diamante() {
  unsigned char PalDiamante[768];

  Cls(vaddr1);
  Flip(vaddr1);
  int i, inc;
  for (i = 0, inc = 0; inc < 64; ++i, ++inc) SetCol(i, inc, 0, 0);
  for (i = 64, inc = 0; inc < 64; ++i, ++inc) SetCol(i, 0, inc, 0);
  for (i = 128, inc = 0; inc < 64; ++i, ++inc) SetCol(i, 0, 0, inc);
  float rot1 = 1.0, rot2 = 1.0;
  int Vueltas = 0;
  CreaDiamante();
  // Read back after the ramps are set and before the screen goes white: this is the target of the
  // fade over frames 0 to 31.
  GetPal(PalDiamante);
  SetPal(PaletaBlanca);

  while (!kbhit_KEY() && Vueltas < 430) {
    RotaDiamante(0, rot1 * std::sin(static_cast<double>(rot1)), rot2 * std::cos(static_cast<double>(rot2)), 0, 0, 500);
    PutDiamante(vaddr1);
    if (Vueltas > 0) WriteFlipa(10, 10, "Presented at", 250, vaddr1);
    if (Vueltas > 50) WriteFlipa(4, 30, "Corvantel Esmerin Net I (Morlo's Party)", 250, vaddr1);
    if (Vueltas > 150) WriteFlipa(20, 150, "Compiled with no protected mode...", 250, vaddr1);
    if (Vueltas > 200) WriteFlipa(20, 160, "with no 32 bytes compiler...", 250, vaddr1);
    if (Vueltas > 250) WriteFlipa(20, 170, "code in C and Assembler", 250, vaddr1);
    if (Vueltas > 300) WriteFlipa(20, 180, "in only 65536 bytes", 250, vaddr1);
    if (Vueltas > 350) WriteFlipa(175, 180, "!", 250, vaddr1);
    WRetrace();
    if (Vueltas < 32) FadeToStep(PalDiamante, Vueltas);
    Flip(vaddr1);
    Cls(vaddr1);
    rot1 += 0.01;
    rot2 += 0.02;
    if (rot1 >= 6.28) rot1 = 0;
    // From 1.0 in steps of 0.02, rot2 wraps after about 264 frames.
    if (rot2 >= 6.28) rot2 = 0;
    Vueltas += 1;
  }
}
