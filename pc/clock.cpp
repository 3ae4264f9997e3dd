// SPDX-License-Identifier: GPL-3.0-or-later
// Time on the emulated PC: each retrace passed on the way to a wait's end is handed to the
// host as a frame, and time the host skips is counted.
#include "pc/clock.h"

#include "pc/keyboard.h"

namespace pc {

namespace {

FrameView view_of(const Machine& m, std::uint64_t retrace) {
  return FrameView{retrace - 1,    retrace * kTicksPerRetrace,
                   m.mode,         m.screen.data(),
                   m.text.data(),  m.dac.data(),
                   m.cursor_col,   m.cursor_row,
                   m.scenes.back()};
}

void advance(Ticks start, Ticks target) {
  Machine& m = machine();
  for (std::uint64_t k = start / kTicksPerRetrace + 1; k * kTicksPerRetrace <= target; ++k) {
    m.host->wait_until(k * kTicksPerRetrace);
    m.now = k * kTicksPerRetrace;
    m.host->frame(view_of(m, k));
    if (m.key_at_frame == k - 1) press_key_at(m.now);
  }
  m.host->wait_until(target);
  m.now = target;
}

// The host's catch_up, with what it skipped counted.
Ticks caught_up(Machine& m) {
  const Ticks start = m.host->catch_up(m.now);
  m.skipped += start - m.now;
  return start;
}

}  // namespace

Ticks now() { return machine().now; }

Ticks skip_late_retraces(Ticks now, Ticks wall) {
  if (wall <= now + kTicksPerRetrace) return now;
  return now + (wall - now) / kTicksPerRetrace * kTicksPerRetrace;
}

void wait_retrace() {
  Machine& m = machine();
  const Ticks start = caught_up(m);
  advance(start, (start / kTicksPerRetrace + 1) * kTicksPerRetrace);
}

void delay(unsigned ms) {
  Machine& m = machine();
  const Ticks start = caught_up(m);
  advance(start, start + Ticks{ms} * kTicksPerMs);
}

}  // namespace pc
