// The driver and the state that every scene shares.
#pragma once

extern unsigned char* const VideoX;
extern unsigned char* vaddr1;
extern unsigned char* vaddr2;
extern unsigned char PaletaBlanca[768];
extern unsigned char PaletaNegra[768];

namespace scene64k {

// The intro: start-up in the text console, every scene in order, the closing line.
void main();

}  // namespace scene64k
