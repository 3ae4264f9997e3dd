// SPDX-License-Identifier: GPL-3.0-or-later
// The show's shared buffers and palettes, its table of scenes in order, and the driver that
// plays them.
#include "scene64k/main64k.h"

#include "diamante/rotacion.h"
#include "inc64k/inc64k.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "scene64k/escenas.h"
#include "scene64k/generadores.h"

// Start-up and teardown of the show. main claims two work buffers, fills the flat white and black
// palettes, plays the text-mode opening, then enters mode 0x13 and hands over to SigueDesde, which
// runs the table and frees the buffers. Scenes take no arguments, so these globals are what they
// draw through, and a scene finds the buffers as the previous one left them. SigueDesde needs
// main's set-up done first, and consumes it.
unsigned char* const VideoX = pc::screen_memory();
unsigned char* vaddr1;
unsigned char* vaddr2;
unsigned char PaletaBlanca[768];
unsigned char PaletaNegra[768];

namespace {

struct Escena {
  const char* Nombre;
  void (*Funcion)();
};

// The show order; the driver does nothing between two scenes.
const Escena Escenas[] = {
    {"LaCona", LaCona},
    {"ZoomVarnok", ZoomVarnok},
    {"PixelTunnel", PixelTunnel},
    {"Diamante", Diamante},
    {"Fallo", Fallo},
    {"RotaSinus", RotaSinus},
    {"Respects", Respects},
    {"FractalRPal", FractalRPal},
    {"FractalRazed", FractalRazed},
    {"FractalTirel", FractalTirel},
    {"PlasmaDuVo", PlasmaDuVo},
    {"Fin", Fin},
    {"Apagado", Apagado},
};

// Never returns, so main needs no further null check after calling it.
[[noreturn]] void SinMemoria() {
  pc::printf(" Fail!\n");
  pc::printf("\xFE Error: No memory avaliable\n\xFE Unable to run the intro...");
  pc::exit(1);
}

}  // namespace

namespace scene64k {

void (*AlEmpezarEscena)(int Indice, const char* Nombre) = nullptr;

const int NumEscenas = sizeof Escenas / sizeof Escenas[0];

void Reinicia() {
  // The pointers are dropped, not freed: SigueDesde has already released them at the end of a full
  // run.
  vaddr1 = vaddr2 = nullptr;
  for (int i = 0; i < 768; ++i) PaletaBlanca[i] = PaletaNegra[i] = 0;
  BorraFont8x8();
  IniDiamante();
  IniPalPlasma();
}

void main() {
  Reinicia();
  pc::clrscr();
  pc::textbackground(1);
  pc::textcolor(15);
  pc::cprintf("                            Varnok 64K - by Brumaris                            \n\n");
  pc::textbackground(0);
  pc::printf("\xFE Alocating memory...");
  vaddr1 = static_cast<unsigned char*>(pc::malloc(64000));
  if (!vaddr1) SinMemoria();
  vaddr2 = static_cast<unsigned char*>(pc::malloc(64000));
  if (!vaddr2) {
    // The first buffer must go here, since SinMemoria ends the run without touching either.
    pc::free(vaddr1);
    SinMemoria();
  }
  pc::printf(" Done\n");
  // 63 is the top of a 6-bit VGA colour component; Reinicia had left both palettes black.
  for (int i = 0; i < 768; ++i) {
    PaletaBlanca[i] = 63;
    PaletaNegra[i] = 0;
  }

  {
    pc::SceneLabel Etiqueta("Presentacion");
    Presentacion();
  }

  IniMode(0x13);
  Cls(vaddr1);
  Cls(vaddr2);
  IniFont8x8();
  SigueDesde(0);
}

void SigueDesde(int Primera) {
  for (int i = Primera; i < NumEscenas; ++i) {
    if (AlEmpezarEscena) AlEmpezarEscena(i, Escenas[i].Nombre);
    // Declared inside the loop body, so the label lasts exactly until its scene returns.
    pc::SceneLabel Etiqueta(Escenas[i].Nombre);
    Escenas[i].Funcion();
  }

  pc::delay(2000);
  pc::free(vaddr1);
  pc::free(vaddr2);
  IniMode(3);
  pc::cprintf("\xFE Varnok 64K - by Brumaris\r\n  Thanks for watching! \xB8");
}

}  // namespace scene64k
