// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/process.h"

#include "pc/keyboard.h"
#include "pc/memory.h"

namespace pc {

void exit(int status) { throw Exit{status}; }

RunResult run(Host& host, void (*show)(), const RunOptions& options) {
  reset(&host);
  fail_allocation(options.failing_allocation);
  press_key_at(options.key_at);
  machine().key_at_frame = options.key_at_frame;
  int status = 0;
  try {
    show();
  } catch (const Exit& e) {
    status = e.status;
  } catch (const Stop&) {
  }
  Machine& m = machine();
  m.host = nullptr;  // the host may not outlive the run
  return RunResult{status, m.text, m.cursor_col, m.cursor_row, m.now};
}

}  // namespace pc
