// SPDX-License-Identifier: GPL-3.0-or-later
// The palette: read, set, faded out or towards a target, and rotated.
#include "inc64k/paleta.h"

#include <cstring>

#include "inc64k/video.h"
#include "pc/vga.h"

namespace {

// One unit towards the target; the second test sees the value after the first.
inline void PasoUnidad(unsigned char& c, unsigned char t) {
  // A component one below its target is raised to equal it, so the test that follows leaves it
  // there; with c 5 and t 6 the result is 6.
  if (c < t) ++c;
  if (c > t) --c;
}

}  // namespace

void SetCol(unsigned char color, unsigned char r, unsigned char g, unsigned char b) {
  pc::dac_write_index(color);
  pc::dac_write(r);
  pc::dac_write(g);
  pc::dac_write(b);
}

void GetPal(unsigned char* paleta) {
  pc::dac_read_index(0);
  for (int x = 0; x < 768; ++x) paleta[x] = pc::dac_read();
}

void SetPal(const unsigned char* paleta) {
  pc::dac_write_index(0);
  for (int x = 0; x < 768; ++x) pc::dac_write(paleta[x]);
}

void FadeOut() {
  unsigned char paleta[768];
  GetPal(paleta);
  // Components are at most 63, so 63 steps bring the brightest to 0; one that starts at 10 is dark
  // after ten and stays there.
  for (int y = 0; y < 63; ++y) {
    for (int x = 0; x < 768; ++x)
      if (paleta[x] > 0) --paleta[x];
    WRetrace();
    SetPal(paleta);
  }
}

void FadeTo(const unsigned char* paleta) {
  unsigned char pal[768];
  GetPal(pal);
  // The widest gap, 0 to 63, closes in 63 steps; two retraces a step make it 126 in all.
  for (int y = 0; y < 63; ++y) {
    for (int x = 0; x < 768; ++x) PasoUnidad(pal[x], paleta[x]);
    WRetrace();
    WRetrace();
    SetPal(pal);
  }
}

// Step only gates the call. Progress lives in the DAC, read afresh each time, so a component moves
// up to two units per call.
void FadeToStep(const unsigned char* paleta, int Step) {
  if (Step >= 768) return;
  unsigned char pal[768];
  GetPal(pal);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 768; ++x) PasoUnidad(pal[x], paleta[x]);
    SetPal(pal);
  }
}

void RPalLeft(unsigned char* paleta) {
  unsigned char Primero[3];
  std::memcpy(Primero, paleta, 3);
  std::memmove(paleta, paleta + 3, 255 * 3);
  std::memcpy(paleta + 255 * 3, Primero, 3);
  WRetrace();
  SetPal(paleta);
}
