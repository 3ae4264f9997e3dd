#include "pc/keyboard.h"

namespace pc {

int kbhit() {
  const Machine& m = machine();
  return m.key_at.load(std::memory_order_relaxed) <= m.now ? 1 : 0;
}

void press_key_at(Ticks t) {
  Ticks current = machine().key_at.load();
  while (t < current && !machine().key_at.compare_exchange_weak(current, t)) {
  }
}

}  // namespace pc
