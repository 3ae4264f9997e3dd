// SPDX-License-Identifier: GPL-3.0-or-later
// One frame all white, then the palette that was current.
#include "scene64k/flash.h"

#include "inc64k/paleta.h"
#include "inc64k/video.h"
#include "scene64k/main64k.h"

void Flash() {
  unsigned char PalActual[768];
  GetPal(PalActual);
  WRetrace();
  SetPal(PaletaBlanca);
  WRetrace();
  SetPal(PalActual);
}
