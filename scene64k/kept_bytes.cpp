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

// What a state holds beside its scene's name and its machine (which come after), in the order of
// its bytes.
template <class Estado, class F>
void CadaValor(Estado& e, F&& f) {
  f(e.index);
  f(e.frame);
  f(e.time);
  f(e.globales);
}

}  // namespace

std::vector<std::uint8_t> kept_bytes(const KeptState& state) {
  pc::ByteWriter out;
  CadaValor(state, [&out](const auto& v) { out.put(v); });
  out.put_name(state.scene);
  pc::write(out, state.machine);
  return out.take();
}

std::optional<KeptState> kept_state_from(const std::uint8_t* bytes, std::size_t size) {
  pc::ByteReader in(bytes, size);
  KeptState s{};
  CadaValor(s, [&in](auto& v) { in.get(v); });
  in.get_name(s.scene);
  pc::read(in, s.machine);
  if (!in.done() || s.frame >= kFrames || !EnElMonton(s.globales.vaddr1, s.machine) ||
      !EnElMonton(s.globales.vaddr2, s.machine))
    return std::nullopt;
  return s;
}

}  // namespace scene64k
