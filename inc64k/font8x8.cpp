// SPDX-License-Identifier: GPL-3.0-or-later
// The 8x8 font copied from the ROM, and text written with it into a buffer.
#include "inc64k/font8x8.h"

#include "inc64k/video.h"
#include "pc/rom_data.h"

unsigned char Chars8x8[256][8];

unsigned char IniFont8x8() {
  const unsigned char* MemChars = pc::kFont8x8;  // F000:FA6E holds codes 0 to 127
  for (int NumLetra = 0; NumLetra < 128; ++NumLetra)
    for (int Cnt = 0; Cnt < 8; ++Cnt) Chars8x8[NumLetra][Cnt] = MemChars[NumLetra * 8 + Cnt];
  // No text uses the upper half; it stays blank.
  for (int NumLetra = 128; NumLetra < 256; ++NumLetra)
    for (int Cnt = 0; Cnt < 8; ++Cnt) Chars8x8[NumLetra][Cnt] = 0;
  return 1;
}

void BorraFont8x8() {
  for (int NumLetra = 0; NumLetra < 256; ++NumLetra)
    for (int Cnt = 0; Cnt < 8; ++Cnt) Chars8x8[NumLetra][Cnt] = 0;
}

int StrLen(const char* String) {
  int n = 0;
  while (String[n]) ++n;
  return n;
}

void Write8x8(int X, int Y, const char* Cadena, unsigned char Color, unsigned char* Where) {
  const int Longit = StrLen(Cadena);
  for (int Index = 0; Index < Longit; ++Index) {
    const unsigned char c = static_cast<unsigned char>(Cadena[Index]);
    for (int Line = 0; Line < 8; ++Line)
      for (int Pos = 0; Pos < 8; ++Pos)
        // The mask starts above the row byte: column 0 stays blank and bit 0 never shows.
        if (Chars8x8[c][Line] & (0x100 >> Pos)) PutPixel(X + 8 * Index + Pos, Y + Line, Color, Where);
  }
}
