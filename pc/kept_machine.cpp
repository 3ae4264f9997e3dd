// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping and restoring the machine, its heap blocks included, and pointers into the heap
// carried over as places that do not depend on where the blocks lie.
#include "pc/kept_machine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pc {

KeptMachine keep_machine() {
  const Machine& m = machine();
  KeptMachine kept{m, {}};
  Machine& k = kept.machine;
  k.host = nullptr;
  k.now = m.now - m.skipped;
  k.skipped = 0;
  k.key_at = m.key_at <= m.now ? 0 : kNever;
  k.key_at_frame.reset();
  k.failing_allocation = 0;
  for (const Block& b : m.blocks) {
    const auto* bytes = static_cast<const std::uint8_t*>(b.bytes);
    kept.heap.emplace_back(bytes, bytes + b.size);
  }
  return kept;
}

void restore(const KeptMachine& kept, Host* host) {
  Machine& m = machine();
  for (const Block& b : m.blocks) std::free(b.bytes);
  m = kept.machine;
  m.host = host;
  m.blocks.clear();
  for (const std::vector<std::uint8_t>& bytes : kept.heap) {
    void* p = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!p) std::abort();  // the same blocks fitted a moment ago: memory is gone for good
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    m.blocks.push_back({p, bytes.size()});
  }
}

namespace {

// What a kept machine holds beside its heap and its scenes, in the order of its bytes; the rest
// is the run's, never kept (see keep_machine).
template <class M, class F>
void each_value(M& m, F&& f) {
  f(m.now);
  f(m.mode);
  f(m.screen);
  f(m.text);
  f(m.dac);
  f(m.dac_write_entry);
  f(m.dac_write_component);
  f(m.dac_read_entry);
  f(m.dac_read_component);
  f(m.cursor_col);
  f(m.cursor_row);
  f(m.text_attribute);
  f(m.key_at);
  f(m.rand_state);
  f(m.allocations);
}

}  // namespace

void write(ByteWriter& out, const KeptMachine& kept) {
  each_value(kept.machine, [&out](const auto& v) { out.put(v); });
  out.put(kept.heap.size());
  for (const std::vector<std::uint8_t>& bytes : kept.heap) out.put_bytes(bytes.data(), bytes.size());
  out.put(kept.machine.scenes.size());
  for (const char* scene : kept.machine.scenes) out.put_name(scene);
}

void read(ByteReader& in, KeptMachine& kept) {
  Machine& m = kept.machine;
  m = Machine{};
  each_value(m, [&in](auto& v) { in.get(v); });
  std::size_t count = 0;
  in.get(count);
  kept.heap.clear();
  for (; count > 0 && in.ok(); --count) in.get_bytes(kept.heap.emplace_back());
  in.get(count);
  m.scenes.clear();
  for (; count > 0 && in.ok(); --count) in.get_name(m.scenes.emplace_back());
}

HeapPlace heap_place(const void* p) {
  if (!p) return {};
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const std::vector<Block>& blocks = machine().blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto start = reinterpret_cast<std::uintptr_t>(blocks[i].bytes);
    if (at >= start && at - start < blocks[i].size) return {static_cast<int>(i), at - start};
  }
  std::abort();  // a pointer outside the heap cannot be carried over
}

void* heap_pointer(HeapPlace place) {
  if (place.block < 0) return nullptr;
  return static_cast<std::uint8_t*>(machine().blocks.at(static_cast<std::size_t>(place.block)).bytes) + place.offset;
}

}  // namespace pc
