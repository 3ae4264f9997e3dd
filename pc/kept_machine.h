// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC kept at one moment of a run, so that a later run can go on from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/bytes.h"
#include "pc/machine.h"

namespace pc {

// All of the machine that a show can see, as a plain value. Its clock reads as on a clock that
// never waits: the retraces a late host skipped are taken out. What belongs to the run's options
// is not kept: a key that had not arrived yet, the allocation set to fail.
struct KeptMachine {
  Machine machine;                              // no host; its blocks' addresses are the old run's
  std::vector<std::vector<std::uint8_t>> heap;  // each block's bytes, in the order of machine.blocks
};

// The machine as it is now.
KeptMachine keep_machine();

// The machine as kept, against host: the heap's blocks are made anew with their bytes, at
// new addresses. Blocks that an earlier run left allocated are released.
void restore(const KeptMachine& kept, Host* host);

// The kept machine as bytes, and back; a reader that fails leaves `kept` unspecified.
void write(ByteWriter& out, const KeptMachine& kept);
void read(ByteReader& in, KeptMachine& kept);

// A place in the heap that holds across keep_machine and restore: a block and an offset into it.
struct HeapPlace {
  int block = -1;  // -1: the null pointer
  std::size_t offset = 0;
};

// Where p lies in the live heap; p is null or points into an allocated block.
HeapPlace heap_place(const void* p);
// The same place in the live heap.
void* heap_pointer(HeapPlace place);

}  // namespace pc
