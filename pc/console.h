// SPDX-License-Identifier: GPL-3.0-or-later
// The text console on the 80 x 25 char/attribute cells: the direct writer (conio) and
// the unbuffered standard output. Texts are bytes of code page 437.
#pragma once

namespace pc {

// Clears every cell in the current colours and homes the cursor.
void clrscr();
// Column x, row y, from 1.
void gotoxy(int x, int y);
void textcolor(int color);       // 0 to 15
void textbackground(int color);  // 0 to 7
// Writes in the current colours: a line feed moves down and keeps the column, a carriage
// return goes to column 1, column 80 wraps, below row 25 the screen scrolls.
void cprintf(const char* text);
// Standard output: each call shows at once, a line feed is CR LF, the cells keep their colours.
void printf(const char* text);

}  // namespace pc
