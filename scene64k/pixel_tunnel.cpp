// SPDX-License-Identifier: GPL-3.0-or-later
// The tunnel of grey pixel circles swinging on ellipses, with the credits.
#include <cmath>

#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

namespace {

const int kPuntos = 359;

}  // namespace

// Circles of grey pixels swinging round on growing ellipses, with the credits in blue.
void PixelTunnel() {
  unsigned char Paleta[768];
  // Every circle walks the same angles r, so their sines and cosines are taken once.
  double SenR[kPuntos], CosR[kPuntos];
  float r = 0;
  for (int x = 0; x < kPuntos; ++x) {
    r += 0.07;
    SenR[x] = std::sin(static_cast<double>(r));
    CosR[x] = std::cos(static_cast<double>(r));
  }

  Cls(vaddr1);
  Flip(vaddr1);
  float xResult = 0, yResult = 0, inc = 0;
  float numCircle = 0;
  int vueltas = 0;
  for (int i = 0; i < 64; ++i) SetCol(i, i, i, i);
  SetCol(250, 0, 0, 63);
  GetPal(Paleta);
  WRetrace();
  SetPal(PaletaBlanca);

  while (!kbhit_KEY() && vueltas < 290) {
    for (int a = 1; a < numCircle; ++a) {
      const int R = 10 * a + 5;
      const int d = R / a;
      // The centre is the same for every point of the circle.
      const double cx = std::cos(static_cast<double>(inc)) * a * 6.0 + 160.0;
      const double cy = std::sin(static_cast<double>(inc)) * a * 2.0 + 100.0;
      for (int x = 0; x < kPuntos; ++x) {
        xResult = cx + SenR[x] * R + d;
        yResult = cy + CosR[x] * R + d;
        if (xResult > 4.0 && xResult < 320.0 && yResult > 0 && yResult < 200.0)
          PutPixel(static_cast<int>(xResult), static_cast<int>(yResult), static_cast<unsigned char>(a), vaddr1);
      }
      inc += 0.001;
    }
    Cls(vaddr2);

    Write8x8(10, 10, "Genuine Pixel Tunnel", 250, vaddr1);
    if (vueltas > 10) WriteFlipa(20, 40, "CoDE:", 250, vaddr1);
    if (vueltas > 50) WriteFlipa(50, 55, "[DuVo]", 250, vaddr1);
    if (vueltas > 90) WriteFlipa(50, 70, "V3NT0R4X", 250, vaddr1);
    if (vueltas > 130) WriteFlipa(50, 85, "Kolu9", 250, vaddr1);
    if (vueltas > 170) WriteFlipa(50, 100, "MiR-DoL", 250, vaddr1);
    if (vueltas > 210) WriteFlipa(20, 130, "GfX: Ombrile", 250, vaddr1);
    if (vueltas > 260) WriteFlipa(90, 180, "- Varnok 64K -", 250, vaddr1);

    WRetrace();
    if (vueltas < 32) FadeToStep(Paleta, vueltas);
    Flip(vaddr1);
    Cls(vaddr1);
    if (inc > 6.28) inc = 0;
    if (numCircle < 55.0) numCircle += 0.3;
    vueltas += 1;
  }
}
