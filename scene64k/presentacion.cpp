// SPDX-License-Identifier: GPL-3.0-or-later
// The loading screen and its jokes, then the logo.
#include "inc64k/paleta.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/process.h"
#include "scene64k/escenas.h"

void PutPuntos() {
  for (int i = 0; i < 15; ++i) {
    pc::printf("\xFE");
    pc::delay(250);
  }
}

void Presentacion() {
  unsigned char Pal[768];
  pc::printf("\xFE Loading textures  [");
  PutPuntos();
  pc::printf("|| Fail! ]\n  BaH! I dont need this! This intro have not textures... XD]\n");
  pc::printf("\xFE Loading poligons [");
  PutPuntos();
  pc::printf("] Ready\n  Ummm... is only 8 poligons! XD This suX...\n\n\n");
  pc::delay(1500);
  pc::printf("Ok... ");
  pc::delay(1000);
  pc::printf("Are you ready?");
  pc::delay(2500);
  // The logo fades back to the colours the screen had before going dark.
  GetPal(Pal);
  FadeOut();
  {
    pc::SceneLabel Etiqueta("LogoAscii");
    LogoAscii(Pal);
  }
}
