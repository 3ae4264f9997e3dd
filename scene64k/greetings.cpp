// SPDX-License-Identifier: GPL-3.0-or-later
// The greetings behind the rocking, jumping diamond and its blurred trail.
#include <cmath>

#include "diamante/diamante.h"
#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/flash.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

namespace {

// Runs the diamond and the timed captions from one frame counter, vueltas. vaddr1 is blurred, not
// cleared, before each frame's drawing, so older shapes melt into a trail under the sharp new
// ones.
struct Saludo {
  int Desde, Hasta;  // drawn while Desde < vueltas < Hasta
  float X, Y;
  const char* Texto;
};

// Both bounds are exclusive: {200, 300} draws on frames 201 to 299, and the -1 lets the title show
// from frame 0.
const Saludo Saludos[] = {
    {-1, 1000, 10, 25, "Greet's goto:"},
    {200, 300, 10, 50, "Qx"},
    {300, 400, 10, 70, "ToLoBaN"},
    {400, 500, 10, 90, "Tuk"},
    {500, 600, 10, 110, "Vimbu"},
    {600, 700, 200, 25, "And all of..."},
    {700, 800, 230, 50, "Coders"},
    {800, 900, 230, 70, "Gfx man"},
    {900, 1000, 230, 90, "Musician"},
    {1000, 1400, 90, 90, "- Varnok 64k -"},
    {1100, 1400, 80, 110, "Have more efects?"},
    {1200, 1400, 100, 130, "of course :-)"},
};

}  // namespace

// The cyan diamond rocks and jumps with flashes, trailing under the blur, behind the greetings.
void Respects() {
  unsigned char Pal[768];

  float rot1 = 0, rot2 = 0;
  int vueltas = 0;
  SetCol(0, 0, 0, 0);
  Cls(vaddr1);
  Cls(vaddr2);
  Cls(VideoX);
  WRetrace();
  Flip(vaddr1);
  CreaDiamante();
  for (int i = 0; i < 64; ++i) SetCol(i, 0, i, i);
  // Letters use 67, just outside the ramp. A blurred pixel is at most (255 + 255) >> 3 = 63, so
  // their smear glows cyan while the letters stay black.
  SetCol(67, 0, 0, 0);
  GetPal(Pal);
  SetPal(PaletaBlanca);
  int bump = 0;
  Lentex = 250;
  Lentey = 250;

  while (!kbhit_KEY() && vueltas < 1400) {
    MakeBlur(vaddr1);
    RotaDiamante(0, 2 * std::sin(static_cast<double>(rot1)), 1.5 * std::cos(1.5 * rot2), 0,
                 3 * std::cos(static_cast<double>(rot2)), 400);
    if (vueltas < 1080) PutDiamante(vaddr1);
    rot1 += 0.025;
    rot2 += 0.025;
    for (const Saludo& s : Saludos)
      if (vueltas > s.Desde && vueltas < s.Hasta) WriteFlipa(s.X, s.Y, s.Texto, 67, vaddr1);
    WRetrace();
    if (vueltas > 0 && vueltas < 32) FadeToStep(Pal, vueltas);
    if (vueltas > 1368) FadeToStep(PaletaNegra, vueltas - 1368);
    Flip(vaddr1);
    vueltas += 1;
    // Fires every 100 frames, first when vueltas reaches 101. Both values then fall from 265 by 4
    // a frame, reaching 149 in 29 frames.
    if (vueltas < 1000 && bump > 99) {
      Lentex = 265;
      Lentey = 265;
      bump = 0;
      Flash();
    }
    // Testing Lentex covers both, since they always change together here.
    if (vueltas > 1000 && Lentex > 0) {
      Lentex -= 2;
      Lentey -= 2;
    }
    if (Lentex > 150) Lentex -= 4;
    if (Lentey > 150) Lentey -= 4;
    bump += 1;
  }
}
