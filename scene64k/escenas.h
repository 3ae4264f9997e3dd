// SPDX-License-Identifier: GPL-3.0-or-later
// The scenes, in show order, and the text-mode scenes they call.
#pragma once

void Presentacion();
void PutPuntos();
void LogoAscii(const unsigned char* Pal);

void LaCona();
void ZoomVarnok();
void PixelTunnel();
void Diamante();
void Fallo();
void RotaSinus();
void Respects();
void FractalRPal();
void FractalRazed();
void FractalTirel();
void PlasmaDuVo();
void Fin();
void Apagado();
