// SPDX-License-Identifier: GPL-3.0-or-later
// The turning, zooming fractal under the list of greetings.
#include <cmath>

#include "inc64k/inc64k.h"
#include "scene64k/escenas.h"
#include "scene64k/flash.h"
#include "scene64k/generadores.h"
#include "scene64k/main64k.h"
#include "scene64k/texto_flipa.h"

namespace {

struct Saludo {
  int Desde;  // drawn once index exceeds it
  const char* Texto;
  float X, Y;
};

const Saludo Saludos[] = {
    {10, "Kumbe", 20, 30},
    {30, "Framirax", 60, 60},
    {50, "Quolty", 20, 90},
    {70, "Ruvo Kantels", 60, 120},
    {90, "Vxo", 190, 30},
    {110, "Palomir", 230, 60},
    {130, "Zarko", 190, 90},
    {150, "Vostrin", 230, 120},
    {230, "Party Organizer", 100, 150},
    {270, "And all of Scene World", 70, 165},
};

}  // namespace

// The fractal turns and zooms under a growing list of greetings, with flashes that quicken at the end.
void FractalTirel() {
  int FlashCount = 0;
  // vaddr1 still holds the image of the scene before; its columns 0 to 4 stay as they are.
  CargaTirel(vaddr1);
  int index = 0;
  float a = 0, b = 0;

  while (!kbhit_KEY() && index < 315) {
    RotoZoom(vaddr1, vaddr2, static_cast<float>(4 * std::cos(static_cast<double>(a))),
             static_cast<float>(4 * std::sin(static_cast<double>(b))), 0);
    Write8x8(10, 10, "Fractal with roto zoom", 250, vaddr2);
    for (const Saludo& s : Saludos)
      if (index > s.Desde) WriteFlipa(s.X, s.Y, s.Texto, 250, vaddr2);
    if (FlashCount > 20) {
      FlashCount = 0;
      Flash();
    }
    WRetrace();
    if (index == 0) Flash();
    Flip(vaddr2);
    index += 1;
    if (index < 230) FlashCount += 1;
    if (index > 270 && index < 300) FlashCount += 2;
    if (index >= 300) FlashCount += 14;
    if (index > 283) FadeToStep(PaletaBlanca, index - 283);
    a += 0.04;
    b += 0.01;
  }
}
