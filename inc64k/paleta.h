// SPDX-License-Identifier: GPL-3.0-or-later
// The display palette: 256 entries of red, green, blue, each 0 to 63.
#pragma once

void SetCol(unsigned char color, unsigned char r, unsigned char g, unsigned char b);
void GetPal(unsigned char* paleta);
void SetPal(const unsigned char* paleta);
void FadeOut();
void FadeTo(const unsigned char* paleta);
void FadeToStep(const unsigned char* paleta, int Step);
void RPalLeft(unsigned char* paleta);
