// Kernel operations beside a 64000-byte memcpy in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "inc64k/inc64k.h"

namespace {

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

}  // namespace
