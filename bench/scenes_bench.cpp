// SPDX-License-Identifier: GPL-3.0-or-later
// The heaviest frame of every scene: the whole show runs on a clock that never waits, and the
// CPU time between two retraces is put to the scene that the second one shows. The figure to
// hold against is the 14.27 ms of one 70 Hz frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The longest stretch of work before a retrace, for each scene in the order the show runs them.
struct FrameTimer : pc::Host {
  double last = ThreadCpuSeconds();
  std::vector<std::pair<std::string, double>> heaviest;
  void frame(const pc::FrameView& view) override {
    const double now = ThreadCpuSeconds();
    auto scene = std::find_if(heaviest.begin(), heaviest.end(), [&](const auto& s) { return s.first == view.scene; });
    if (scene == heaviest.end()) scene = heaviest.insert(heaviest.end(), {view.scene, 0.0});
    scene->second = std::max(scene->second, now - last);
    last = now;
  }
};

// Counters come out in name order: each scene's is named by its place in the show, "07 Fallo".
void HeaviestFrameOfEachScene(benchmark::State& state) {
  std::vector<std::pair<std::string, double>> heaviest;
  for (auto _ : state) {
    FrameTimer timer;
    pc::run(timer, scene64k::main);
    if (heaviest.empty()) heaviest = timer.heaviest;
    for (std::size_t i = 0; i < heaviest.size() && i < timer.heaviest.size(); ++i)
      heaviest[i].second = std::max(heaviest[i].second, timer.heaviest[i].second);
  }
  for (std::size_t i = 0; i < heaviest.size(); ++i) {
    // Built piecewise: GCC 12 misreports a restrict overlap in concatenation chains.
    std::string name(i < 9 ? "0" : "");
    name += std::to_string(i + 1);
    name += ' ';
    name += heaviest[i].first;
    state.counters[name] = heaviest[i].second * 1e3;
  }
}
BENCHMARK(HeaviestFrameOfEachScene)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
