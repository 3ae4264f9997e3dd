// SPDX-License-Identifier: GPL-3.0-or-later
// Text drawn with the 8 x 8 ROM font, one colour, transparent background.
#pragma once

extern unsigned char Chars8x8[256][8];

unsigned char IniFont8x8();
// The table as at load, before IniFont8x8.
void BorraFont8x8();
int StrLen(const char* String);
void Write8x8(int X, int Y, const char* Cadena, unsigned char Color, unsigned char* Where);
