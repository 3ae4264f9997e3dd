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

}  // namespace scene64k
