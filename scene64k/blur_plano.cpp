// SPDX-License-Identifier: GPL-3.0-or-later
// The blur in plain loops, on its own so that a program whose MakeBlur is the vector path does
// not carry it.
#include "scene64k/generadores.h"

void MakeBlurPlano(unsigned char* Where) {
  for (int y = 1; y <= 198; ++y) {
    const int yprec = y * 320;
    for (int x = 6; x <= 313; ++x) {
      unsigned char* p = Where + yprec + x;
      // The two sums wrap separately at 256.
      const unsigned char a = static_cast<unsigned char>(p[-320] + p[1] + p[320] + p[-1]);
      const unsigned char b = static_cast<unsigned char>(p[-321] + p[321] + p[319] + p[-319]);
      *p = static_cast<unsigned char>((a + b) >> 3);
    }
  }
}
