// SPDX-License-Identifier: GPL-3.0-or-later
// The heaviest frame of every scene: each scene runs whole on a
// clock that never waits, and the CPU time between two retraces is measured. The figure to hold
// against is the 14.27 ms of one 70 Hz frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "diamante/diamante.h"
#include "inc64k/inc64k.h"
#include "pc/machine.h"
#include "scene64k/escenas.h"
#include "scene64k/main64k.h"

namespace {

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The longest stretch of work between two retraces.
struct FrameTimer : pc::Host {
  double last = 0, heaviest = 0;
  void frame(const pc::FrameView&) override {
    const double now = ThreadCpuSeconds();
    heaviest = std::max(heaviest, now - last);
    last = now;
  }
};

void HeaviestFrame(benchmark::State& state, void (*scene)()) {
  static std::vector<unsigned char> buffer1(64000), buffer2(64000);
  vaddr1 = buffer1.data();
  vaddr2 = buffer2.data();
  std::fill_n(PaletaBlanca, 768, 63);
  std::fill_n(PaletaNegra, 768, 0);
  double heaviest = 0;
  for (auto _ : state) {
    FrameTimer timer;
    pc::reset(&timer);
    IniMode(0x13);
    IniFont8x8();
    Cls(vaddr1);
    Cls(vaddr2);
    SetPal(PaletaBlanca);
    Lentex = Lentey = 200;
    timer.last = ThreadCpuSeconds();
    scene();
    state.SetIterationTime(timer.heaviest);
    heaviest = std::max(heaviest, timer.heaviest);
  }
  state.counters["heaviest_ms"] = heaviest * 1e3;
  state.counters["budget_ms"] = 1000.0 / 70.086;
}

// The scene on its own, timed by the emulated frames it makes (the loading screen is long: once).
#define HEAVIEST_FRAME(scene, times) \
  BENCHMARK_CAPTURE(HeaviestFrame, scene, scene)->UseManualTime()->Iterations(times)->Unit(benchmark::kMillisecond)

HEAVIEST_FRAME(Presentacion, 1);
HEAVIEST_FRAME(LaCona, 3);
HEAVIEST_FRAME(ZoomVarnok, 3);
HEAVIEST_FRAME(PixelTunnel, 3);
HEAVIEST_FRAME(Diamante, 3);
HEAVIEST_FRAME(RotaSinus, 3);
HEAVIEST_FRAME(Respects, 3);
HEAVIEST_FRAME(Fallo, 3);
HEAVIEST_FRAME(FractalRPal, 3);
HEAVIEST_FRAME(FractalRazed, 3);
HEAVIEST_FRAME(FractalTirel, 3);
HEAVIEST_FRAME(PlasmaDuVo, 3);
HEAVIEST_FRAME(Fin, 3);
HEAVIEST_FRAME(Apagado, 3);

}  // namespace
