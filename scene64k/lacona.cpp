// SPDX-License-Identifier: GPL-3.0-or-later
// The bobbing dot, then the fake ending on the text screen.
#include <cmath>

#include "inc64k/teclado.h"
#include "inc64k/video.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

void LaCona() {
  int vueltas = 0;
  float rot = 0;
  while (!kbhit_KEY() && vueltas < 800) {
    Cls(vaddr1);
    if (vueltas > 500) WriteFlipa(20, 20, "All greets to Brumaris", 15, vaddr1);
    // cos stays within [-1, 1], so the row is always 60 to 140.
    PutPixel(160, static_cast<int>(std::cos(double{rot}) * 40.0 + 100.0), 15, vaddr1);
    WRetrace();
    Flip(vaddr1);
    vueltas += 1;
    rot += 0.1;
  }

  // The show seems to end here.
  WRetrace();
  IniMode(3);
  pc::printf("\xFE Varnok 64k - Presented at Corvantel Esmerin Net I - Brumaris\nC:\\>");
  pc::delay(2000);
  pc::printf("\n\n\n                           That's all????");
  pc::delay(1500);
  pc::printf("\n\n                               Don't Fuck!");
  pc::delay(1000);
  IniMode(0x13);
}
