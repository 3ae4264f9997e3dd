// SPDX-License-Identifier: GPL-3.0-or-later
// Text that shakes, as the captions do.
#pragma once

// Write8x8 at (FlipaPos(X), FlipaPos(Y)): the text shakes by 0 to 2 pixels. The jitter of Y
// is drawn from the generator before that of X.
void WriteFlipa(float X, float Y, const char* Cadena, unsigned char Color, unsigned char* Where);
