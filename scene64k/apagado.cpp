// SPDX-License-Identifier: GPL-3.0-or-later
// An old television switching off: black bars close to a white line, which shrinks to nothing.
#include "inc64k/inc64k.h"
#include "pc/clock.h"
#include "scene64k/escenas.h"
#include "scene64k/flash.h"
#include "scene64k/main64k.h"

void Apagado() {
  SetCol(0, 0, 0, 0);
  SetCol(254, 63, 63, 63);
  for (long i = 0; i < 64000; ++i) vaddr1[i] = 254;
  Flip(vaddr1);
  Flash();
  // The first step of each close has its second line just off the screen; it is not drawn.
  for (int y = 0; y < 99; ++y) {
    pc::delay(1);
    Line(0, y, 319, y, 0, VideoX);
    if (200 - y < 200) Line(0, 200 - y, 319, 200 - y, 0, VideoX);
  }
  for (int y = 0; y < 320; ++y) {
    pc::delay(1);
    Line(y, 0, y, 199, 0, VideoX);
    if (320 - y < 320) Line(320 - y, 0, 320 - y, 199, 0, VideoX);
  }
}
