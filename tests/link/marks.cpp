// SPDX-License-Identifier: GPL-3.0-or-later
// The marks' swap: the first of the two copies of one machine code in the link.
#include "tests/link/pointer_pair.h"

namespace link_fixture {

void swap_marks(PointerPair<Mark>& a, PointerPair<Mark>& b) { a.swap(b); }

}  // namespace link_fixture
