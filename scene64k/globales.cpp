// SPDX-License-Identifier: GPL-3.0-or-later
// Copying the show's globals out and back in, heap pointers as places in the heap.
#include "scene64k/globales.h"

#include <cstring>

#include "diamante/rotacion.h"
#include "inc64k/font8x8.h"
#include "scene64k/main64k.h"

namespace scene64k {

namespace {

// Saving and restoring are mirror images, field by field, so a global added to one must be added
// to the other. This table lets both reach the eight separate polygons by index, in the same
// order.
Poligono* const Diamante[8] = {&pol1, &pol2, &pol3, &pol4, &pol5, &pol6, &pol7, &pol8};

}  // namespace

Globales GuardaGlobales() {
  Globales g;
  // Kept as a place, not an address, so it can be turned back into a pointer into the restored
  // heap.
  g.vaddr1 = pc::heap_place(vaddr1);
  g.vaddr2 = pc::heap_place(vaddr2);
  std::memcpy(g.PaletaBlanca, PaletaBlanca, sizeof g.PaletaBlanca);
  std::memcpy(g.PaletaNegra, PaletaNegra, sizeof g.PaletaNegra);
  std::memcpy(g.Chars8x8, Chars8x8, sizeof g.Chars8x8);
  for (int i = 0; i < 8; ++i) g.Diamante[i] = *Diamante[i];
  g.Lentex = Lentex;
  g.Lentey = Lentey;
  g.FasesPal = FasesPal;
  return g;
}

void RestauraGlobales(const Globales& g) {
  vaddr1 = static_cast<unsigned char*>(pc::heap_pointer(g.vaddr1));
  vaddr2 = static_cast<unsigned char*>(pc::heap_pointer(g.vaddr2));
  // The size is that of the live global, which must stay a true array: a pointer would give only
  // its own size.
  std::memcpy(PaletaBlanca, g.PaletaBlanca, sizeof PaletaBlanca);
  std::memcpy(PaletaNegra, g.PaletaNegra, sizeof PaletaNegra);
  std::memcpy(Chars8x8, g.Chars8x8, sizeof Chars8x8);
  for (int i = 0; i < 8; ++i) *Diamante[i] = g.Diamante[i];
  Lentex = g.Lentex;
  Lentey = g.Lentey;
  FasesPal = g.FasesPal;
}

}  // namespace scene64k
