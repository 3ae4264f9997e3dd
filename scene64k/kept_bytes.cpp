// SPDX-License-Identifier: GPL-3.0-or-later
// A kept state as bytes and back: the page's worker keeps the states, the page seeks from them.
#include "pc/bytes.h"
#include "scene64k/kept_state.h"

namespace scene64k {

namespace {

bool EnElMonton(const pc::HeapPlace& p, const pc::KeptMachine& m) {
  return p.block == -1 ||
         (p.block >= 0 && static_cast<std::size_t>(p.block) < m.heap.size() && p.offset < m.heap[p.block].size());
}

}  // namespace

std::vector<std::uint8_t> kept_bytes(const KeptState& state) {
  pc::ByteWriter out;
  out.put(state.index);
  out.put_name(state.scene);
  out.put(state.frame);
  out.put(state.time);
  pc::write(out, state.machine);
  out.put(state.globales);
  return out.take();
}

std::optional<KeptState> kept_state_from(const std::uint8_t* bytes, std::size_t size) {
  pc::ByteReader in(bytes, size);
  KeptState s{};
  in.get(s.index);
  in.get_name(s.scene);
  in.get(s.frame);
  in.get(s.time);
  pc::read(in, s.machine);
  in.get(s.globales);
  if (!in.done() || s.frame >= kFrames || !EnElMonton(s.globales.vaddr1, s.machine) ||
      !EnElMonton(s.globales.vaddr2, s.machine))
    return std::nullopt;
  return s;
}

}  // namespace scene64k
