// SPDX-License-Identifier: GPL-3.0-or-later
// The image generators and the diamond; compare with BM_Memcpy64000 of the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "diamante/diamante.h"
#include "pc/machine.h"
#include "scene64k/generadores.h"

namespace {

// The seed is fixed, so each benchmark that calls this starts from the same 64000 bytes and
// timings stay comparable between runs.
std::vector<unsigned char> Ruido() {
  std::vector<unsigned char> b(64000);
  std::uint32_t semilla = 1;
  for (auto& v : b) {
    semilla = semilla * 1103515245u + 12345u;
    // The top six of the 32 bits are kept, as the low bits of such a generator repeat after short
    // periods; the first step gives 1103527590, which becomes 16.
    v = static_cast<unsigned char>(semilla >> 26);  // 0 to 63, as the scenes' pictures
  }
  return b;
}

// A turning, zooming view as the rotozoomed fractal shows it.
void BM_RotoZoom(benchmark::State& state) {
  const std::vector<unsigned char> fuente = Ruido();
  std::vector<unsigned char> destino(64000);
  for (auto _ : state) {
    RotoZoom(fuente.data(), destino.data(), 2.9f, 1.3f, 0);
    benchmark::DoNotOptimize(destino.data());
    // Makes the compiler treat the pixels as read, so the writes to the buffer are not dropped
    // from the timing.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotoZoom);

void BM_MakeBlur(benchmark::State& state) {
  std::vector<unsigned char> b = Ruido();
  for (auto _ : state) {
    // The buffer is not refilled between iterations: what one call leaves in it is the next call's
    // input.
    MakeBlur(b.data());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakeBlur);

void BM_CargaTirel(benchmark::State& state) {
  pc::reset(nullptr);
  std::vector<unsigned char> b(64000);
  for (auto _ : state) {
    CargaTirel(b.data());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  // Only text printed beside the result; a slower run does not fail.
  state.SetLabel("goal <= 1 ms");
}
BENCHMARK(BM_CargaTirel)->Unit(benchmark::kMillisecond);

void BM_SetPalPlasma(benchmark::State& state) {
  pc::reset(nullptr);
  for (auto _ : state) SetPalPlasma();
}
BENCHMARK(BM_SetPalPlasma);

void BM_RotaPutDiamante(benchmark::State& state) {
  std::vector<unsigned char> b(64000);
  // Done once, outside the timed loop, which covers only turning and drawing.
  CreaDiamante();
  float rot = 0;
  for (auto _ : state) {
    RotaDiamante(0, rot, rot * 0.5f, 0, 0, 400);
    PutDiamante(b.data());
    // Each iteration draws another orientation, so the time is an average over many views; after
    // 100 iterations the angles are about 1.0 and 0.5.
    rot += 0.01f;
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotaPutDiamante);

}  // namespace
