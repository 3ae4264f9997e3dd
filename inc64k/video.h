// SPDX-License-Identifier: GPL-3.0-or-later
// Frame buffers and pixels: 320 x 200 bytes, pixel (x, y) at byte y * 320 + x.
#pragma once

void IniMode(unsigned char Mode);
void PutPixel(int X, int Y, unsigned char Color, unsigned char* Where);
unsigned char GetPixel(int X, int Y, const unsigned char* Where);
void Cls(unsigned char* Where);
void Flip(const unsigned char* Source);
void WRetrace();
int FlipaPos(float Num);
void Line(int x1, int y1, int x2, int y2, unsigned char Color, unsigned char* Where);
int Sgn(int x);
int Abs(int x);
