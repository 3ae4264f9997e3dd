// SPDX-License-Identifier: GPL-3.0-or-later
// Two pointers that swap with another pair's, for two element types: the same machine code
// twice, of different types, which a link that optimises across files may merge into one.
#pragma once

namespace link_fixture {

template <typename T>
struct PointerPair {
  T* first = nullptr;
  T* last = nullptr;
  // Out of line, as the size build leaves a vector's swap of its storage.
  __attribute__((noinline)) void swap(PointerPair& other) {
    T* const f = first;
    T* const l = last;
    first = other.first;
    last = other.last;
    other.first = f;
    other.last = l;
  }
};

struct Mark {
  long frame;
};

// Swaps two pairs of marks. Its file comes first in the link, so its swap is the copy kept.
void swap_marks(PointerPair<Mark>& a, PointerPair<Mark>& b);
// Sets n words to 7 through a pair of its own, then swaps that pair with `out`.
void fill_and_give(PointerPair<unsigned>& out, unsigned* words, int n);

}  // namespace link_fixture
