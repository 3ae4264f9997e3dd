// A frame turned into RGB pixels, in both modes; compare with BM_Memcpy64000 of the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "pc/console.h"
#include "pc/vga.h"
#include "tests/support/recording_host.h"

namespace {

pc::FrameView View(std::uint8_t mode) {
  const pc::Machine& m = pc::machine();
  return pc::FrameView{0, pc::kTicksPerRetrace, mode, m.screen.data(), m.text.data(), m.dac.data(), 1, 1, "main"};
}

void BM_RenderGraphics(benchmark::State& state) {
  testing_support::RecordingHost host;
  pc::reset(&host);
  pc::set_mode(0x13);
  for (int i = 0; i < pc::kScreenBytes; ++i) pc::screen_memory()[i] = static_cast<std::uint8_t>(i);
  display::Image out;
  for (auto _ : state) {
    display::render(View(0x13), out);
    benchmark::DoNotOptimize(out.rgb.data());
  }
}
BENCHMARK(BM_RenderGraphics);

void BM_RenderText(benchmark::State& state) {
  testing_support::RecordingHost host;
  pc::reset(&host);
  for (int i = 0; i < 24; ++i) pc::printf("\xFE Loading textures  [\xFE\xFE\xFE\xFE\xFE|| Fail! ] \xC9\xCD\xCD\xBB\xB0\xB1\xB2\n");
  display::Image out;
  for (auto _ : state) {
    display::render(View(3), out);
    benchmark::DoNotOptimize(out.rgb.data());
  }
}
BENCHMARK(BM_RenderText);

}  // namespace
