#include "pc/process.h"

#include "pc/keyboard.h"
#include "pc/memory.h"

namespace pc {

void exit(int status) { throw Exit{status}; }

int run(Host& host, void (*show)(), const RunOptions& options) {
  reset(&host);
  fail_allocation(options.failing_allocation);
  press_key_at(options.key_at);
  try {
    show();
  } catch (const Exit& e) {
    return e.status;
  } catch (const Stop&) {
  }
  return 0;
}

}  // namespace pc
