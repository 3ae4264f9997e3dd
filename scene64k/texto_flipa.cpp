// SPDX-License-Identifier: GPL-3.0-or-later
// Shaking text: Write8x8 at a position jittered by the generator.
#include "scene64k/texto_flipa.h"

#include "inc64k/inc64k.h"

void WriteFlipa(float X, float Y, const char* Cadena, unsigned char Color, unsigned char* Where) {
  // Named locals fix the order of the two draws; the arguments of a call have none.
  const int y = FlipaPos(Y);
  const int x = FlipaPos(X);
  Write8x8(x, y, Cadena, Color, Where);
}
