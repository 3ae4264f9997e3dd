// SPDX-License-Identifier: GPL-3.0-or-later
// The diamond drawn: each polygon's projected corners joined by lines on a buffer.
#include "diamante/dibujo.h"

#include "inc64k/video.h"

namespace {

// Truncation toward zero into 16 bits; far-off points saturate so that they still clamp to the border.
short Trunca16(float v) {
  if (!(v > -32769.0f)) return -32768;  // NaN lands here too
  if (v >= 32768.0f) return 32767;
  return static_cast<short>(v);
}

short Limita(short v, short max) { return v < 0 ? 0 : (v > max ? max : v); }

}  // namespace

void PutPoligon(Poligono pol, unsigned char* Where) {
  // Nine slots hold at most eight corners and the closing copy.
  const unsigned char numvert = pol.numvert < 9 ? pol.numvert : 8;
  pol.Vertice[numvert].x = pol.Vertice[0].x;
  pol.Vertice[numvert].y = pol.Vertice[0].y;
  for (unsigned char n = 0; n < numvert; ++n) {
    short tmpX1 = Trunca16(pol.Vertice[n].x), tmpY1 = Trunca16(pol.Vertice[n].y);
    short tmpX2 = Trunca16(pol.Vertice[n + 1].x), tmpY2 = Trunca16(pol.Vertice[n + 1].y);
    tmpX1 = Limita(tmpX1, 319);
    tmpY1 = Limita(tmpY1, 199);
    tmpX2 = Limita(tmpX2, 319);
    tmpY2 = Limita(tmpY2, 199);
    Line(tmpX1, tmpY1, tmpX2, tmpY2, 63, Where);
  }
}

void PutDiamante(unsigned char* Where) {
  PutPoligon(pol1, Where);
  PutPoligon(pol2, Where);
  PutPoligon(pol3, Where);
  PutPoligon(pol4, Where);
  PutPoligon(pol5, Where);
  PutPoligon(pol6, Where);
  PutPoligon(pol7, Where);
  PutPoligon(pol8, Where);
}
