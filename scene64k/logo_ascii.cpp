// SPDX-License-Identifier: GPL-3.0-or-later
// The text-mode logo: faded in, flashed, held and scrolled out.
#include "inc64k/paleta.h"
#include "inc64k/video.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"

namespace {

// The logo, one text per screen row, drawn with stand-ins for the code page 437 cells:
// '#' dark shade, '+' medium shade, '.' light shade, '=' and '|' the double frame lines,
// '<' '>' '[' ']' its corners (top-left, top-right, bottom-left, bottom-right).
const char* const Logo[25] = {
    "<=============================================================================>",
    "|#+.........................................................................+#|",
    "|+...####+..####+..#+..#+.#+...#+..###+..####+..###+..####+..................+|",
    "|....#+..#+.#+..#+.#+..#+.##+.##+.#+..#+.#+..#+..#+..#+.......................|",
    "|....#+..#+.#+..#+.#+..#+.#+##+#+.#+..#+.#+..#+..#+..#+.......................|",
    "|....####+..####+..#+..#+.#+...#+.#####+.####+...#+...###+....................|",
    "|....#+..#+.#+#+...#+..#+.#+...#+.#+..#+.#+#+....#+......#+...................|",
    "|....#+..#+.#+.#+..#+..#+.#+...#+.#+..#+.#+.#+...#+......#+...................|",
    "|....####+..#+..#+..###+..#+...#+.#+..#+.#+..#+.###+.####+....................|",
    "|..............................................................+++.+..+.+.....|",
    "|.............................................................+....+..+.+.+...|",
    "|.............................................................++++.++++.++....|",
    "|.............................................................++++....+.+.+...|",
    "|.............................................................................|",
    "|......................#+..###+..#+.#+..#+....#+.#+..#+.#####+.####+...###+...|",
    "|......................#+.#+..#+....##+.#+.......##+.#+...#+...#+..#+.#+..#+..|",
    "|......................#+.#+..#+.#+.#+#+#+....#+.#+#+#+...#+...#+..#+.#+..#+..|",
    "|......................#+.#+..#+.#+.#+#+#+....#+.#+#+#+...#+...####+..#+..#+..|",
    "|......................#+.#+..#+.#+.#+.##+....#+.#+.##+...#+...#+#+...#+..#+..|",
    "|..................#+..#+.#+..#+.#+.#+..#+....#+.#+..#+...#+...#+.#+..#+..#+..|",
    "|...................###+...###+..#+.#+..#+....#+.#+..#+...#+...#+..#+..###+...|",
    "|.............................................................................|",
    "|+...........................................................................+|",
    "|#+.........................................................................+#|",
    "[=============================================================================]",
};

unsigned char Celda(char c) {
  switch (c) {
    case '#':
      return 0xB2;
    case '+':
      return 0xB1;
    case '.':
      return 0xB0;
    case '=':
      return 0xCD;
    case '|':
      return 0xBA;
    case '<':
      return 0xC9;
    case '>':
      return 0xBB;
    case '[':
      return 0xC8;
    case ']':
      return 0xBC;
    default:
      return static_cast<unsigned char>(c);
  }
}

// Row Fila of the logo in code page 437; every row but the last ends with a line feed, so
// printing the last one does not scroll the screen.
void TextoLogo(int Fila, char* Texto) {
  int x = 0;
  for (; Logo[Fila][x] != 0; ++x) Texto[x] = static_cast<char>(Celda(Logo[Fila][x]));
  if (Fila < 24) Texto[x++] = '\n';
  Texto[x] = 0;
}

}  // namespace

void LogoAscii(const unsigned char* Pal) {
  char Texto[81];
  pc::clrscr();
  SetPal(PaletaNegra);
  for (int Fila = 0; Fila < 25; ++Fila) {
    TextoLogo(Fila, Texto);
    pc::printf(Texto);
  }
  FadeTo(Pal);
  SetPal(PaletaBlanca);
  int i;
  for (i = 0; i < 32; ++i) {
    WRetrace();
    WRetrace();
    FadeToStep(Pal, i);
  }
  pc::delay(4000);
  i = 0;
  pc::gotoxy(80, 25);
  // Each line end on the bottom row scrolls the logo up by one.
  while (i < 25 && !pc::kbhit()) {
    pc::printf("\n");
    pc::delay(50);
    i += 1;
  }
}
