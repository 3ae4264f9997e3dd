// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics kernel: the mode, pixels, clearing and flipping buffers, the retrace wait, lines.
#include "inc64k/video.h"

#include <cstring>

#include "pc/clock.h"
#include "pc/rand.h"
#include "pc/vga.h"

namespace {

// Off-screen positions are dropped: no caller makes one, and no write may leave the buffer.
inline bool Dentro(unsigned Pos) { return Pos < 64000u; }

// 256 + 64 makes the 320 of a row: (10, 2) gives 512 + 128 + 10 = 650. A negative sum turns into a
// huge unsigned value, which Dentro's single comparison rejects.
inline unsigned Posicion(int X, int Y) { return static_cast<unsigned>((Y << 8) + (Y << 6) + X); }

}  // namespace

void IniMode(unsigned char Mode) { pc::set_mode(Mode); }

void PutPixel(int X, int Y, unsigned char Color, unsigned char* Where) {
  const unsigned Pos = Posicion(X, Y);
  if (Dentro(Pos)) Where[Pos] = Color;
}

unsigned char GetPixel(int X, int Y, const unsigned char* Where) {
  const unsigned Pos = Posicion(X, Y);
  return Dentro(Pos) ? Where[Pos] : 0;
}

void Cls(unsigned char* Where) { std::memset(Where, 0, 64000); }

void Flip(const unsigned char* Source) { std::memmove(pc::screen_memory(), Source, 64000); }

void WRetrace() { pc::wait_retrace(); }

// Adds 0, 1 or 2 to Num and cuts the fraction: 10.5 gives 10, 11 or 12. Each call advances the
// generator kept in the machine.
int FlipaPos(float Num) {
  const int r = pc::rand() % 3;
  return static_cast<int>(static_cast<long double>(r) + Num);
}

int Sgn(int x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

int Abs(int x) { return x < 0 ? -x : x; }

void Line(int x1, int y1, int x2, int y2, unsigned char Color, unsigned char* Where) {
  const int u = x2 - x1, v = y2 - y1;
  const int d1x = Sgn(u), d1y = Sgn(v);
  int d2x = Sgn(u), d2y = 0;
  int m = Abs(u), n = Abs(v);
  // The longer axis moves at every step; a tie takes this branch, and then each step is diagonal.
  if (!(m > n)) {
    d2x = 0;
    d2y = Sgn(v);
    m = Abs(v);
    n = Abs(u);
  }
  int s = m / 2;
  // Both ends are drawn. From (0, 0) to (4, 2), s starts at 2 and the pixels are (0, 0), (1, 1),
  // (2, 1), (3, 2), (4, 2).
  for (int i = 0; i <= m; ++i) {
    PutPixel(x1, y1, Color, Where);
    s += n;
    if (s >= m) {
      s -= m;
      x1 += d1x;
      y1 += d1y;
    } else {
      x1 += d2x;
      y1 += d2y;
    }
  }
}
