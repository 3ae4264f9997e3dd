// SPDX-License-Identifier: GPL-3.0-or-later
// The runs that hand over a kept state at each scene's start, and the run that goes on from
// one: the machine and the globals put back, then the driver from that scene.
#include "scene64k/kept_state.h"

#include "scene64k/main64k.h"

namespace scene64k {

namespace {

// The run under way: whom to hand the states to, and where to go on from.
const Keeper* Guardar = nullptr;
const KeptState* Desde = nullptr;

void Guarda(int Indice, const char* Nombre) {
  KeptState e{Indice, Nombre, 0, 0, pc::keep_machine(), GuardaGlobales()};
  e.time = e.machine.machine.now;
  e.frame = e.time / pc::kTicksPerRetrace;
  (*Guardar)(e);
}

void Sigue() {
  RestauraGlobales(Desde->globales);
  SigueDesde(Desde->index);
}

// Sets the hook for one run and clears it whatever way the run ends.
class Enganche {
 public:
  Enganche(const Keeper& keep, const KeptState* desde) {
    Guardar = keep ? &keep : nullptr;
    AlEmpezarEscena = keep ? Guarda : nullptr;
    Desde = desde;
  }
  ~Enganche() {
    Guardar = nullptr;
    AlEmpezarEscena = nullptr;
    Desde = nullptr;
  }
  Enganche(const Enganche&) = delete;
  Enganche& operator=(const Enganche&) = delete;
};

}  // namespace

pc::RunResult run_keeping(pc::Host& host, const pc::RunOptions& options, const Keeper& keep) {
  const Enganche enganche(keep, nullptr);
  return pc::run(host, main, options);
}

pc::RunResult run_from(pc::Host& host, const KeptState& state, const pc::RunOptions& options, const Keeper& keep) {
  const Enganche enganche(keep, &state);
  return pc::run_from(host, state.machine, Sigue, options);
}

}  // namespace scene64k
