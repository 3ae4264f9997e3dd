// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-picture operations that several scenes share.
#pragma once

// A rotated, zoomed view of Source fills all of Where.
void RotoZoom(const unsigned char* Source, unsigned char* Where, float ang, float zoom, float distorsion);
// The same picture from plain loops, built everywhere: the vector path must equal it.
void RotoZoomPlano(const unsigned char* Source, unsigned char* Where, float ang, float zoom, float distorsion);
// Each inner pixel becomes the mean of its eight neighbours, in place.
void MakeBlur(unsigned char* Where);
// The same from the plain loop, built everywhere: the vector path must equal it.
void MakeBlurPlano(unsigned char* Where);
// The fractal image into Where (columns 5 to 319) and the fractal palette into the display.
void CargaTirel(unsigned char* Where);
// The same from the plain loop, built everywhere: the vector path must equal it.
void CargaTirelPlano(unsigned char* Where);
// The plasma palette's phases: they move on with every SetPalPlasma and last for the whole run.
struct FasesPlasma {
  double r, g, b;
};
extern FasesPlasma FasesPal;
// The plasma's starting phases.
void IniPalPlasma();
// The plasma palette of the current phases into the display; then the phases move on.
void SetPalPlasma();
