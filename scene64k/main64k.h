// SPDX-License-Identifier: GPL-3.0-or-later
// The driver and the state that every scene shares.
#pragma once

extern unsigned char* const VideoX;
extern unsigned char* vaddr1;
extern unsigned char* vaddr2;
extern unsigned char PaletaBlanca[768];
extern unsigned char PaletaNegra[768];

namespace scene64k {

// Everything the scenes share as at load; main starts with it, so a second run in one
// process plays the same show.
void Reinicia();

// The intro: start-up in the text console, every scene in order, the closing line.
void main();

// The driver's table of scenes, and the intro from the one at index Primera to its end.
extern const int NumEscenas;
void SigueDesde(int Primera);

// Called as each scene of the table begins, before its first frame and its label; null: none.
extern void (*AlEmpezarEscena)(int Indice, const char* Nombre);

}  // namespace scene64k
