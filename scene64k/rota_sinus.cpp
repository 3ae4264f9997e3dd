// SPDX-License-Identifier: GPL-3.0-or-later
// The white diamond grows out of the centre and swings on a sine under the fading title.
#include <cmath>

#include "diamante/diamante.h"
#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/flash.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

// Runs up to 1150 frames, or until a key, composing each in vaddr1: text first, then the diamond
// over it, then the flip. The frame counter vueltas times every caption, flash and fade, while
// Lentex and Lentey, shared with the diamond code, carry its growth.
void RotaSinus() {
  unsigned char Pal[768];

  float rot1 = 0, rot2 = 0;
  int vueltas = 0;
  int colLetras = 63;
  // Blacking all entries first leaves 64 to 255 black in the palette GetPal saves as the fade
  // target.
  SetPal(PaletaNegra);
  for (int i = 0; i < 64; ++i) SetCol(i, i, i, i);
  GetPal(Pal);
  SetPal(PaletaBlanca);
  Cls(vaddr1);
  Flip(vaddr1);
  CreaDiamante();
  Lentex = 0;
  Lentey = 0;

  while (!kbhit_KEY() && vueltas < 1150) {
    Cls(vaddr1);
    Write8x8(50, 75, "- Varnok 64K -", colLetras, vaddr1);
    Write8x8(88, 100, "by Brumaris", colLetras, vaddr1);
    if (vueltas < 800) {
      if (vueltas > 300) WriteFlipa(20, 20, "Have used", 63, vaddr1);
      if (vueltas > 400) WriteFlipa(20, 180, "House Coding", 63, vaddr1);
      if (vueltas > 500) WriteFlipa(150, 180, "&", 63, vaddr1);
      if (vueltas > 600) WriteFlipa(200, 180, "Party Coding", 63, vaddr1);
    }
    if (vueltas == 300 || vueltas == 400 || vueltas == 500 || vueltas == 600) Flash();
    if (vueltas > 850) {
      WriteFlipa(90, 100, "I don't forget", 63, vaddr1);
      WriteFlipa(40, 110, "the ex-members of this group", 63, vaddr1);
      WriteFlipa(110, 120, "thx boys :-)", 63, vaddr1);
    }
    RotaDiamante(0, rot1, 3 * std::sin(static_cast<double>(rot2)), 0, 3 * std::cos(static_cast<double>(rot2)), 400);
    if (vueltas == 400) Flash();
    PutDiamante(vaddr1);
    // Growth runs from frame 101 to 350, reaching 250; after that the values alternate between 249
    // and 250.
    if (vueltas > 100) {
      if (Lentex < 250) {
        Lentex += 1;
        Lentey += 1;
      } else {
        Lentex -= 1;
        Lentey -= 1;
      }
    }
    // Index equals grey level here, so lowering it dims the title alone: 63 falls to 0 over frames
    // 131 to 193.
    if (vueltas > 130 && colLetras > 0) colLetras -= 1;
    if (vueltas < 32) FadeToStep(Pal, vueltas);
    if (vueltas > 1068) FadeToStep(PaletaBlanca, vueltas - 1068);
    if (vueltas == 1) Flash();
    WRetrace();
    Flip(vaddr1);
    vueltas += 1;
    rot1 += 0.02;
    rot2 += 0.02;
  }

  // Reached on a key press too, so the shared values end the same wherever the scene stopped.
  Lentex = 200;
  Lentey = 200;
}
