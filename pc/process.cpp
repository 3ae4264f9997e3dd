// SPDX-License-Identifier: GPL-3.0-or-later
// Running the show to its exit, from the start or from a kept machine, with the run's key
// press and failing allocation set up.
#include "pc/process.h"

#include "pc/kept_machine.h"
#include "pc/keyboard.h"
#include "pc/memory.h"

namespace pc {

void exit(int status) { throw Exit{status}; }

namespace {

RunResult go(void (*show)(), const RunOptions& options) {
  fail_allocation(options.failing_allocation);
  press_key_at(options.key_at);
  Machine& m = machine();
  if (options.key_at_frame && retrace_time(*options.key_at_frame) <= m.now)
    press_key_at(m.now);
  else
    m.key_at_frame = options.key_at_frame;
  int status = 0;
  try {
    show();
  } catch (const Exit& e) {
    status = e.status;
  } catch (const Stop&) {
  }
  m.host = nullptr;  // the host may not outlive the run
  return RunResult{status, m.text, m.cursor_col, m.cursor_row, m.now, m.dac};
}

}  // namespace

RunResult run(Host& host, void (*show)(), const RunOptions& options) {
  reset(&host);
  return go(show, options);
}

RunResult run_from(Host& host, const KeptMachine& kept, void (*go_on)(), const RunOptions& options) {
  restore(kept, &host);
  return go(go_on, options);
}

}  // namespace pc
