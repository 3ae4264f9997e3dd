// SPDX-License-Identifier: GPL-3.0-or-later
// The C library's random numbers, kept in the machine's state so that a kept machine goes on
// with the same sequence.
#pragma once

namespace pc {

// 0 to 32767, never seeded.
int rand();

}  // namespace pc
