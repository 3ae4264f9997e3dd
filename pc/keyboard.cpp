// SPDX-License-Identifier: GPL-3.0-or-later
// A key press at a moment of emulated time, seen from then on.
#include "pc/keyboard.h"

namespace pc {

int kbhit() {
  const Machine& m = machine();
  return m.key_at <= m.now ? 1 : 0;
}

void press_key_at(Ticks t) {
  Machine& m = machine();
  if (t < m.key_at) m.key_at = t;
}

}  // namespace pc
