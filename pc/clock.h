// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated clock: the retrace wait and delay(). Every retrace passed becomes a frame.
#pragma once

#include "pc/machine.h"

namespace pc {

Ticks now();
// Returns at the next retrace strictly after now.
void wait_retrace();
// Blocks for ms milliseconds.
void delay(unsigned ms);

// Where a real-time host's catch_up goes on from when its clock reads `wall` at emulated time
// `now`: lateness within a retrace is taken back by the next waits; beyond that the whole
// retraces already past are skipped, so the show's time keeps its place between two retraces
// and its frames stay, one for one, those of a run that never waits.
Ticks skip_late_retraces(Ticks now, Ticks wall);

}  // namespace pc
