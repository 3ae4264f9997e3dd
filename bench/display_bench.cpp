// SPDX-License-Identifier: GPL-3.0-or-later
// A frame turned into RGB pixels, in both modes; compare with BM_Memcpy64000 of the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "display/picture_scaler.h"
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
  for (int i = 0; i < 24; ++i)
    pc::printf("\xFE Loading textures  [\xFE\xFE\xFE\xFE\xFE|| Fail! ] \xC9\xCD\xCD\xBB\xB0\xB1\xB2\n");
  display::Image out;
  for (auto _ : state) {
    display::render(View(3), out);
    benchmark::DoNotOptimize(out.rgb.data());
  }
}
BENCHMARK(BM_RenderText);

// One frame scaled to 4:3: a graphics picture and a text screen to 1440x1080 and 2880x2160, as
// RGB bytes in a new picture (PNGs) and into 32-bit pixels kept from frame to frame (the video's
// lanes and the window).
display::Image test_picture(const benchmark::State& state) {
  display::Image native;
  native.width = static_cast<int>(state.range(0));
  native.height = static_cast<int>(state.range(1));
  native.rgb.resize(static_cast<std::size_t>(native.width) * native.height * 3);
  for (std::size_t i = 0; i < native.rgb.size(); ++i) native.rgb[i] = static_cast<std::uint8_t>(i * 37 / 7);
  return native;
}

void BM_Scale4_3(benchmark::State& state) {
  const display::Image native = test_picture(state);
  for (auto _ : state) {
    display::Image out = display::scale_4_3(native, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
    benchmark::DoNotOptimize(out.rgb.data());
  }
}

void BM_PictureScaler(benchmark::State& state) {
  const display::Image native = test_picture(state);
  const int width = static_cast<int>(state.range(2)), height = static_cast<int>(state.range(3));
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  display::PictureScaler scaler;
  for (auto _ : state) {
    scaler.scale(native, width, height, out.data(), width * 4);
    benchmark::DoNotOptimize(out.data());
  }
}

void scale_sizes(benchmark::internal::Benchmark* b) {
  b->Args({320, 200, 1440, 1080})->Args({720, 400, 1440, 1080})->Args({320, 200, 2880, 2160});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Scale4_3)->Apply(scale_sizes);
BENCHMARK(BM_PictureScaler)->Apply(scale_sizes);

}  // namespace
