// SPDX-License-Identifier: GPL-3.0-or-later
// The plasma: a table of rings and waves, two windows of it added on the screen.
#include <cmath>
#include <cstring>
#include <vector>

#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"

namespace {

// Rings round entry (128, 128) and two crossing waves; every entry 72 to 180. The cosines are
// taken once per column, per row and per squared distance from the centre: the same values,
// and the same bytes, in a fraction of the time.
void CreaTablaPlasma(unsigned char* Tabla) {
  double OndaX[256], OndaY[250];
  for (int x = 0; x < 256; ++x) OndaX[x] = std::cos(static_cast<double>(x) / 21);
  for (int y = 0; y < 250; ++y) OndaY[y] = std::cos(static_cast<double>(y) / 16);
  constexpr int kMaxDistancia2 = 128 * 128 + 128 * 128;
  std::vector<double> Anillo(kMaxDistancia2 + 1, std::nan(""));
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 250; ++y) {
      const int d2 = (x - 128) * (x - 128) + (y - 128) * (y - 128);
      if (std::isnan(Anillo[d2])) Anillo[d2] = std::cos(0.09 * std::sqrt(static_cast<double>(d2)));
      const double h = 18 * (7 + Anillo[d2] + OndaX[x] + OndaY[y]);
      Tabla[y * 256 + x] = static_cast<unsigned char>(static_cast<int>(h));
    }
}

// Two 160 x 100 windows of the table added, each sum a 2 x 2 block of the screen. Both windows
// start within columns 1 to 96 and rows 1 to 95, so every read stays in rows 1 to 194.
void PintaPlasma(const unsigned char* Tabla, int pl1, int pl2, unsigned char* Where) {
  const unsigned char* t1 = Tabla + pl1;
  const unsigned char* t2 = Tabla + pl1 + pl2 + 1;
  for (int rr = 0; rr < 100; ++rr) {
    unsigned char* fila = Where + rr * 640;
    for (int cc = 0; cc < 160; ++cc) {
      const unsigned char v = static_cast<unsigned char>(t1[rr * 256 + cc] + t2[rr * 256 + cc]);
      const unsigned char par[2] = {v, v};
      std::memcpy(fila + 2 * cc, par, 2);
      std::memcpy(fila + 320 + 2 * cc, par, 2);
    }
  }
}

}  // namespace

// Two windows wander over a table of rings and waves; their sum goes straight onto the screen.
void PlasmaDuVo() {
  unsigned char PalPlasma[768];

  int vueltas = 0;
  CreaTablaPlasma(vaddr1);
  WRetrace();
  SetPalPlasma();
  GetPal(PalPlasma);
  SetPal(PaletaBlanca);

  float teller = 0;
  while (teller < 30000) {
    const double t = teller;
    const int pl1 = 256 * static_cast<int>(48 + 47 * std::sin(t / 61)) + static_cast<int>(48 + 47 * std::cos(t / 17));
    const int pl2 =
        static_cast<int>(48 + 47 * std::sin(t / 21) + 256 * static_cast<int>(48 + 47 * std::cos(t / 19)) - pl1);
    PintaPlasma(vaddr1, pl1, pl2, VideoX);
    WRetrace();
    if (teller < 32) FadeToStep(PalPlasma, static_cast<int>(teller));
    if (vueltas > 468) FadeToStep(PaletaNegra, vueltas - 468);
    vueltas += 1;
    // The key is looked at after the frame: the first frame is always drawn.
    if (kbhit_KEY()) teller = 30000;
    if (vueltas > 600) teller = 30000;
    teller += 1;
  }
}
