// SPDX-License-Identifier: GPL-3.0-or-later
// The heap of the show's two 64000-byte buffers. A frontend can make one allocation fail.
#pragma once

#include <cstddef>

namespace pc {

void* malloc(std::size_t n);  // null when memory is short
void free(void* p);
// The k-th allocation from now on (1 the next) fails; 0 lets every one succeed.
void fail_allocation(int k);
int live_blocks();

}  // namespace pc
