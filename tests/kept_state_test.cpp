// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the show keeps its state as each scene of the driver's table begins, and a run from any
// of those states goes on exactly as the whole show does: frames, numbers, times, console, status,
// and the states it keeps in turn; with a key after the state, exactly as the capture tool's run.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "scene64k/kept_state.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"
#include "tests/support/golden.h"
#include "tests/support/trace_host.h"

namespace {

using scene64k::KeptState;
using testing_support::TraceHost;
using testing_support::TraceRecord;

struct Kept {
  pc::RunResult result;
  std::vector<TraceRecord> trace;
  std::vector<KeptState> states;
};

scene64k::Keeper Into(std::vector<KeptState>& states) {
  return [&states](const KeptState& s) { states.push_back(s); };
}

const Kept& WholeShow() {
  static const Kept show = [] {
    TraceHost host;
    Kept k;
    k.result = scene64k::run_keeping(host, {}, Into(k.states));
    k.trace = std::move(host.trace);
    return k;
  }();
  return show;
}

// The scenes of the driver's table: all but the start-up's two and the closing wait's.
std::vector<std::string> TableOrder() {
  std::vector<std::string> table;
  for (const std::string& scene : testing_support::show_order())
    if (scene != "Presentacion" && scene != "LogoAscii" && scene != "main") table.push_back(scene);
  return table;
}

TEST(KeptState, OnePerSceneOfTheTableAtTheSceneFirstFrame) {
  const Kept& show = WholeShow();
  ASSERT_EQ(show.result.status, 0);
  testing_support::expect_golden(show.trace);  // keeping leaves the show as it is
  EXPECT_EQ(show.trace.size(), scene64k::kFrames) << "the show's frames, as the viewer's timeline counts them";
  const std::vector<std::string> table = TableOrder();
  ASSERT_EQ(show.states.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KeptState& s = show.states[i];
    EXPECT_EQ(s.index, static_cast<int>(i));
    EXPECT_EQ(s.scene, table[i]);
    ASSERT_LT(s.frame, show.trace.size());
    EXPECT_EQ(show.trace[s.frame].scene, table[i]);
    EXPECT_NE(show.trace[s.frame - 1].scene, table[i]);
    EXPECT_LT(s.time, pc::retrace_time(s.frame)) << table[i] << ": the frame is shown after the scene begins";
    EXPECT_GE(s.time, pc::retrace_time(s.frame - 1)) << table[i] << ": and the frame before it, before";
  }
}

// One test per state, so that they run side by side; each also from the state made anew from its
// bytes, as the page gets the states of its worker.
class FromKeptState : public testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(FromKeptState, TheShowGoesOnAsTheGoldenToItsEnd) {
  const Kept& show = WholeShow();
  const auto& [scene, as_bytes] = GetParam();
  std::optional<KeptState> state;
  for (const KeptState& s : show.states)
    if (s.scene == scene) state = s;
  ASSERT_TRUE(state);
  if (as_bytes) {
    const std::vector<std::uint8_t> bytes = scene64k::kept_bytes(*state);
    state = scene64k::kept_state_from(bytes.data(), bytes.size());
    ASSERT_TRUE(state) << "its own bytes are a state";
  }
  scene64k::Reinicia();  // nothing of the run it was kept from is left to help
  TraceHost host;
  std::vector<KeptState> later;
  const pc::RunResult result = scene64k::run_from(host, *state, {}, Into(later));
  // The whole show's frames before the state, then the run's own: the golden as a whole.
  std::vector<TraceRecord> trace(show.trace.begin(), show.trace.begin() + static_cast<long>(state->frame));
  trace.insert(trace.end(), host.trace.begin(), host.trace.end());
  testing_support::expect_golden(trace);
  EXPECT_EQ(result.status, show.result.status);
  EXPECT_EQ(result.text, show.result.text) << "the console at the end";
  EXPECT_EQ(result.cursor_col, show.result.cursor_col);
  EXPECT_EQ(result.cursor_row, show.result.cursor_row);
  EXPECT_EQ(result.time, show.result.time);
  ASSERT_EQ(later.size(), show.states.size() - static_cast<std::size_t>(state->index));
  for (const KeptState& again : later) {
    const KeptState& whole = show.states[static_cast<std::size_t>(again.index)];
    EXPECT_EQ(again.frame, whole.frame) << again.scene;
    EXPECT_EQ(again.time, whole.time) << again.scene;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, FromKeptState, testing::Combine(testing::ValuesIn(TableOrder()), testing::Bool()),
                         [](const testing::TestParamInfo<FromKeptState::ParamType>& p) {
                           return std::get<0>(p.param) + (std::get<1>(p.param) ? "_FromItsBytes" : "");
                         });

// Bytes that are not a state's, whole, are refused without reading past them.
TEST(KeptState, BytesThatAreNotAStateAreRefused) {
  KeptState outside = WholeShow().states.at(3);
  outside.globales.vaddr2.block = static_cast<int>(outside.machine.heap.size());
  const std::vector<std::uint8_t> whole = scene64k::kept_bytes(WholeShow().states.at(3));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {{"none", {}},
                             {"a few", {whole.begin(), whole.begin() + 5}},
                             {"cut short", {whole.begin(), whole.end() - 1}},
                             {"half", {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)}},
                             {"one byte more", whole},
                             {"a buffer outside the heap", scene64k::kept_bytes(outside)},
                             {"all ones", std::vector<std::uint8_t>(whole.size(), 0xff)}};
  cases[4].bytes.push_back(0);
  for (const Case& c : cases) EXPECT_FALSE(scene64k::kept_state_from(c.bytes.data(), c.bytes.size())) << c.what;
}

// A key some way into a kept scene, by frame or by a whole millisecond.
struct KeyCase {
  const char* scene;
  int frames_in;
  bool by_ms;
};

TEST(KeptState, AKeyAfterTheStateGivesTheCaptureToolsRunWithThatKey) {
  const KeyCase cases[] = {{"LaCona", 600, true}, {"RotaSinus", 300, false}, {"FractalRPal", 120, true}};
  const Kept& show = WholeShow();
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.scene);
    const KeptState* state = nullptr;
    for (const KeptState& s : show.states)
      if (s.scene == std::string(c.scene)) state = &s;
    ASSERT_NE(state, nullptr);
    const std::uint64_t frame = state->frame + static_cast<std::uint64_t>(c.frames_in);
    pc::RunOptions options;
    std::vector<std::string> args;
    if (c.by_ms) {
      const auto ms = static_cast<long>(std::floor(show.trace[frame].ms));
      options.key_at = static_cast<pc::Ticks>(ms) * pc::kTicksPerMs;
      args = {"--key-at-ms", std::to_string(ms)};
    } else {
      options.key_at_frame = frame;
      args = {"--key-at-frame", std::to_string(frame)};
    }
    const testing_support::CaptureResult capture = testing_support::run_capture(args);
    ASSERT_EQ(capture.status, 0) << capture.err;
    TraceHost host;
    EXPECT_EQ(scene64k::run_from(host, *state, options).status, 0);
    ASSERT_EQ(state->frame + host.trace.size(), capture.trace.size());
    for (std::size_t k = 0; k < host.trace.size(); ++k)
      ASSERT_EQ(host.trace[k], capture.trace[state->frame + k]) << "frame " << state->frame + k;
  }
}

}  // namespace
