// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pc {

// 0 to 32767, never seeded.
int rand();

}  // namespace pc
