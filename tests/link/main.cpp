// SPDX-License-Identifier: GPL-3.0-or-later
// Fails when the size build's link lost the stores into the words' pair before its swap: the
// pair given back then holds whatever the stack held.
#include <cstdio>

#include "tests/link/pointer_pair.h"

int main() {
  using namespace link_fixture;
  Mark marks[2] = {};
  PointerPair<Mark> a{marks, marks + 1}, b{marks + 1, marks + 2};
  swap_marks(a, b);
  unsigned words[4] = {};
  PointerPair<unsigned> given;
  fill_and_give(given, words, 4);
  if (given.first == words && given.last == words + 4 && words[3] == 7) return 0;
  std::fprintf(stderr, "the size build's link dropped the stores into a pair before its swap\n");
  return 1;
}
