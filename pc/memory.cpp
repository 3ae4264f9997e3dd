// SPDX-License-Identifier: GPL-3.0-or-later
// malloc and free on zeroed blocks the machine keeps track of, one allocation made to fail
// on request.
#include "pc/memory.h"

#include <cstdlib>

#include "pc/machine.h"

namespace pc {

void* malloc(std::size_t n) {
  Machine& m = machine();
  if (++m.allocations == m.failing_allocation) return nullptr;
  void* p = std::calloc(1, n);
  if (p) m.blocks.push_back({p, n});
  return p;
}

void free(void* p) {
  if (!p) return;
  auto& blocks = machine().blocks;
  std::erase_if(blocks, [p](const Block& b) { return b.bytes == p; });
  std::free(p);
}

void fail_allocation(int k) {
  Machine& m = machine();
  m.failing_allocation = k > 0 ? m.allocations + k : 0;
}

int live_blocks() { return static_cast<int>(machine().blocks.size()); }

}  // namespace pc
