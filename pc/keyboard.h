// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard, only ever looked at: a key once waiting stays waiting.
#pragma once

#include "pc/machine.h"

namespace pc {

// Non-zero when a key is waiting; never removes it.
int kbhit();
// A key arrives at emulated time t (0: it is waiting already). From the show's thread only.
void press_key_at(Ticks t);

}  // namespace pc
