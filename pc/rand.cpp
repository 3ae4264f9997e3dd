// SPDX-License-Identifier: GPL-3.0-or-later
// A linear congruential generator, its high bits the result.
#include "pc/rand.h"

#include "pc/machine.h"

namespace pc {

int rand() {
  Machine& m = machine();
  m.rand_state = m.rand_state * 22695477u + 1u;
  return static_cast<int>((m.rand_state >> 16) & 0x7FFF);
}

}  // namespace pc
