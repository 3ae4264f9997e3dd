// SPDX-License-Identifier: GPL-3.0-or-later
// Kernel operations beside a 64000-byte memcpy in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "inc64k/inc64k.h"
#include "tests/support/recording_host.h"

namespace {

// Times inc64k's drawing calls on 64000-byte buffers, with a memcpy of the same size as the
// yardstick. Buffers and set-up come before each timed loop, so the loop holds just the call and
// the barriers that keep the compiler from dropping stores nobody reads.
void BM_Memcpy64000(benchmark::State& state) {
  std::vector<unsigned char> a(64000, 7), b(64000);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), 64000);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

void BM_Cls(benchmark::State& state) {
  std::vector<unsigned char> a(64000, 7);
  for (auto _ : state) {
    Cls(a.data());
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Cls);

void BM_Flip(benchmark::State& state) {
  testing_support::RecordingHost host;
  pc::reset(&host);
  std::vector<unsigned char> a(64000, 7);
  for (auto _ : state) {
    Flip(a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Flip);

// The diamond's 24 outlines are lines of this length and slope.
void BM_Line(benchmark::State& state) {
  std::vector<unsigned char> a(64000);
  for (auto _ : state) {
    // One iteration is 24 lines, so the time is for the set. Each has dx = dy = 120 - 2 * i: from
    // 120 pixels at i = 0 down to 74 at i = 23, at 45 degrees throughout.
    for (int i = 0; i < 24; ++i) Line(100 + i, 40, 220 - i, 160 - 2 * i, 63, a.data());
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Line);

// The longest text of the show.
void BM_Write8x8(benchmark::State& state) {
  // Called once outside the loop, so its cost stays out of the figure.
  IniFont8x8();
  std::vector<unsigned char> a(64000);
  for (auto _ : state) {
    Write8x8(4, 30, "Corvantel Esmerin Net I (Morlo's Party)", 250, a.data());
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Write8x8);

}  // namespace
