// SPDX-License-Identifier: GPL-3.0-or-later
// What kept states cost and save: the whole show run plain and run keeping every scene's state,
// the time and bytes of keeping one, and a seek's worst work: the run from each state (or from
// the start, for the start-up scenes) to the next scene's start.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pc/process.h"
#include "scene64k/kept_state.h"
#include "scene64k/main64k.h"

namespace {

using scene64k::KeptState;

struct Quiet : pc::Host {
  void frame(const pc::FrameView&) override {}
};

const std::vector<KeptState>& States() {
  static const std::vector<KeptState> states = [] {
    Quiet host;
    std::vector<KeptState> kept;
    scene64k::run_keeping(host, {}, [&kept](const KeptState& s) { kept.push_back(s); });
    return kept;
  }();
  return states;
}

std::size_t Bytes(const KeptState& s) {
  std::size_t bytes = sizeof s + s.machine.machine.scenes.capacity() * sizeof(const char*);
  for (const auto& block : s.machine.heap) bytes += block.size();
  return bytes;
}

void KeptWholeShow(benchmark::State& state, bool keeping) {
  std::size_t kept = 0;
  for (auto _ : state) {
    Quiet host;
    std::vector<KeptState> states;
    if (keeping)
      scene64k::run_keeping(host, {}, [&states](const KeptState& s) { states.push_back(s); });
    else
      pc::run(host, scene64k::main);
    kept = states.size();
  }
  state.counters["states"] = static_cast<double>(kept);
}
BENCHMARK_CAPTURE(KeptWholeShow, Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(KeptWholeShow, KeepingEveryState, true)->Unit(benchmark::kMillisecond);

// One state taken from the live show, as the driver's hook takes it: the keeping's cost per scene.
void KeptOne(benchmark::State& state) {
  Quiet host;
  const KeptState& from = States()[6];
  pc::restore(from.machine, &host);
  scene64k::RestauraGlobales(from.globales);
  for (auto _ : state) {
    KeptState kept{from.index, from.scene, from.frame, from.time, pc::keep_machine(), scene64k::GuardaGlobales()};
    benchmark::DoNotOptimize(kept);
  }
  state.counters["state_bytes"] = static_cast<double>(Bytes(from));
}
BENCHMARK(KeptOne)->Unit(benchmark::kMicrosecond);

// Stops a run as the next scene's state is handed over.
scene64k::Keeper StopAtNext(int after) {
  return [after](const KeptState& s) {
    if (s.index > after) throw pc::Stop{};
  };
}

// index -1: from the show's start to the first kept scene.
void KeptToTheNextScene(benchmark::State& state, int index) {
  Quiet host;
  const KeptState* from = index < 0 ? nullptr : &States()[static_cast<std::size_t>(index)];
  for (auto _ : state) {
    if (from)
      scene64k::run_from(host, *from, {}, StopAtNext(index));
    else
      scene64k::run_keeping(host, {}, StopAtNext(index));
  }
  state.SetLabel(from ? from->scene : "start-up");
}

const int kRegistered = [] {
  for (int i = -1; i < scene64k::NumEscenas; ++i)
    benchmark::RegisterBenchmark(("KeptToTheNextScene/" + std::to_string(i)).c_str(), KeptToTheNextScene, i)
        ->Unit(benchmark::kMillisecond);
  return 0;
}();

// Ends the run as the target frame is shown.
struct UpTo : pc::Host {
  std::uint64_t target;
  explicit UpTo(std::uint64_t t) : target(t) {}
  void frame(const pc::FrameView& view) override {
    if (view.number == target) throw pc::Stop{};
  }
};

double Seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// 20 seeded random frames of the show, each reached from the latest state before it (or from
// the start): the seek's median and worst.
void KeptSeek(benchmark::State& state) {
  const std::uint64_t frames = 9431;
  std::mt19937 random(23);
  std::vector<double> ms;
  States();
  for (auto _ : state) {
    ms.clear();
    for (int k = 0; k < 20; ++k) {
      UpTo host(std::uniform_int_distribution<std::uint64_t>(0, frames - 1)(random));
      const KeptState* from = nullptr;
      for (const KeptState& s : States())
        if (s.frame <= host.target) from = &s;
      const double start = Seconds();
      if (from)
        scene64k::run_from(host, *from);
      else
        pc::run(host, scene64k::main);
      ms.push_back((Seconds() - start) * 1e3);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = (ms[9] + ms[10]) / 2;
  state.counters["worst_ms"] = ms.back();
}
BENCHMARK(KeptSeek)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
