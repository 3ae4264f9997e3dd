// The emulated clock: the retrace wait and delay(). Every retrace passed becomes a frame.
#pragma once

#include "pc/machine.h"

namespace pc {

Ticks now();
// Returns at the next retrace strictly after now.
void wait_retrace();
// Blocks for ms milliseconds.
void delay(unsigned ms);

}  // namespace pc
