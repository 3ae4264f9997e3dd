// SPDX-License-Identifier: GPL-3.0-or-later
// Every global of the show that outlives a scene, as one plain record: what a kept state holds
// beside the machine.
#pragma once

#include "diamante/poligono.h"
#include "pc/kept_machine.h"
#include "scene64k/generadores.h"

namespace scene64k {

struct Globales {
  pc::HeapPlace vaddr1, vaddr2;  // the buffers' bytes are in the machine's heap
  unsigned char PaletaBlanca[768];
  unsigned char PaletaNegra[768];
  unsigned char Chars8x8[256][8];
  Poligono Diamante[8];
  short Lentex, Lentey;
  FasesPlasma FasesPal;
};

Globales GuardaGlobales();
// Puts them back; the machine's heap must be the one they were kept with.
void RestauraGlobales(const Globales& g);

}  // namespace scene64k
