// SPDX-License-Identifier: GPL-3.0-or-later
// The words' pair, filled and then swapped out, as a vector's assign does with its new storage.
#include "tests/link/pointer_pair.h"

namespace link_fixture {

void fill_and_give(PointerPair<unsigned>& out, unsigned* words, int n) {
  PointerPair<unsigned> made;
  made.first = words;
  made.last = words + n;
  for (unsigned* w = made.first; w != made.last; ++w) *w = 7;
  made.swap(out);
}

}  // namespace link_fixture
