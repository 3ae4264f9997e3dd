// SPDX-License-Identifier: GPL-3.0-or-later
// The closing greeting in its glow, which spins away into white.
#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/flash.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

namespace {

struct Linea {
  int Desde;  // drawn once vueltas exceeds it
  float X, Y;
  const char* Texto;
};

const Linea Lineas[] = {
    {50, 70, 50, "No time..."},
    {100, 70, 70, "No space..."},
    {150, 70, 90, "for more efects..."},
    {200, 40, 155, "Thank you for look this intro"},
};

}  // namespace

// Black letters in a grey glow; at the end the glow alone spins and swells into white.
// Two retraces a frame.
void Fin() {
  int vueltas = 5;
  SetCol(0, 0, 0, 0);
  Cls(vaddr1);
  Cls(vaddr2);
  Cls(VideoX);
  WRetrace();
  Flip(vaddr1);
  for (long p = 0; p < 64; ++p) SetCol(static_cast<unsigned char>(p), p, p, p);
  for (long p = 64; p < 256; ++p) SetCol(static_cast<unsigned char>(p), 0, 0, 0);
  float zoom = 1.0;

  while (!kbhit_KEY() && vueltas < 390) {
    MakeBlur(vaddr1);
    if (vueltas < 350)
      for (const Linea& l : Lineas)
        if (vueltas > l.Desde) WriteFlipa(l.X, l.Y, l.Texto, 67, vaddr1);
    if (vueltas >= 350) RotoZoom(vaddr1, vaddr2, static_cast<float>((zoom - 1.0) * 6.0), zoom, 0);
    if (vueltas == 351) Flash();
    if (vueltas >= 350) zoom -= 0.025;
    WRetrace();
    WRetrace();
    Flip(vueltas < 350 ? vaddr1 : vaddr2);
    if (vueltas > 350) FadeToStep(PaletaBlanca, vueltas - 350);
    vueltas += 1;
  }
}
