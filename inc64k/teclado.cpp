// SPDX-License-Identifier: GPL-3.0-or-later
// The key poll the scenes use.
#include "inc64k/teclado.h"

#include "pc/keyboard.h"

int kbhit_KEY() { return pc::kbhit() != 0 ? 1 : 0; }
