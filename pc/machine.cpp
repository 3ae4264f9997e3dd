// SPDX-License-Identifier: GPL-3.0-or-later
// The one machine, and reset: its state as a run begins.
#include "pc/machine.h"

#include <cstdlib>

#include "pc/vga.h"

namespace pc {

Machine& machine() {
  static Machine m;
  return m;
}

void reset(Host* host) {
  Machine& m = machine();
  m.host = host;
  m.now = m.skipped = 0;
  m.cursor_col = m.cursor_row = 1;
  m.text_attribute = 0x07;
  m.key_at = kNever;
  m.key_at_frame.reset();
  m.rand_state = 1;
  m.allocations = m.failing_allocation = 0;
  for (const Block& b : m.blocks) std::free(b.bytes);
  m.blocks.clear();
  m.scenes.assign({"main"});
  m.screen.fill(0);
  set_mode(kModeText);
}

}  // namespace pc
