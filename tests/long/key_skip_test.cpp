// SPDX-License-Identifier: GPL-3.0-or-later
// A key at any moment of the show: the show never reads it, so the frames before it are those of
// the show without a key, the scene it lands in ends at its next poll, and every later scene
// plays only what lies outside its frame loop. One test per moment, so they run in parallel.
// Once a scene that the key shortens has run, each later scene opens on the frame it opens on when
// the key waits from the start of the show: a rushed scene leaves the same picture and palette
// behind wherever the key came. Before that, a scene may still open on what the interrupted scene
// left, handed on by scenes that play in full whatever the key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

using testing_support::CaptureResult;
using testing_support::full_show;
using testing_support::kFrameMs;
using testing_support::scene_length;
using testing_support::TraceRecord;

const std::vector<std::string> kShowOrder = testing_support::show_order();

// When the key comes, found in the show without a key: a frame of a scene (at `fraction` of its
// frames, then `offset` frames on), or of the whole show when `scene` is empty. With `by_ms` the key
// is given as a time, `ms_shift` from that frame's retrace.
struct Moment {
  std::string name;
  std::string scene;
  double fraction = 0;
  int offset = 0;
  bool by_ms = false;
  double ms_shift = 0;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

// What a frame shows, whatever its number and time.
std::string Shown(const TraceRecord& r) {
  return r.scene + " mode " + std::to_string(r.mode) + " screen " + r.screen + " palette " + r.palette + " cursor " +
         std::to_string(r.cursor_col) + "," + std::to_string(r.cursor_row);
}

std::uint64_t FrameOf(const Moment& m, const std::vector<TraceRecord>& trace) {
  if (m.scene.empty())
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(m.fraction * trace.size()), trace.size() - 1);
  std::uint64_t first = trace.size(), count = 0;
  for (const TraceRecord& r : trace)
    if (r.scene == m.scene) {
      first = std::min(first, r.frame);
      ++count;
    }
  if (count == 0) ADD_FAILURE() << "no frame of " << m.scene << " in the show without a key";
  if (count == 0) return 0;
  const auto at = static_cast<std::int64_t>(first + static_cast<std::uint64_t>(m.fraction * (count - 1))) + m.offset;
  return static_cast<std::uint64_t>(std::clamp<std::int64_t>(at, first, first + count - 1));
}

std::vector<Moment> Moments() {
  std::vector<Moment> all;
  for (const std::string& scene : kShowOrder) {
    all.push_back({scene + "First", scene, 0.0});
    all.push_back({scene + "Middle", scene, 0.5});
    all.push_back({scene + "Last", scene, 1.0});
  }
  const std::vector<Moment> inside = {
      {"LoadingBarBullet", "Presentacion", 0, 17},
      {"LoadingFadeOut", "Presentacion", 1.0, -30},
      {"LogoFadeIn", "LogoAscii", 0, 60},
      {"LogoWhiteFade", "LogoAscii", 0, 140},
      {"LogoHold", "LogoAscii", 0, 300},
      {"LogoScrollOut", "LogoAscii", 1.0, -40},
      {"LaConaGreeting", "LaCona", 0, 501},
      {"LaConaFakePrompt", "LaCona", 1.0, -200},
      {"ZoomWhite", "ZoomVarnok", 0, 100},
      {"ZoomFadeFromWhite", "ZoomVarnok", 0, 110},
      {"ZoomFadeToBlack", "ZoomVarnok", 0, 240},
      {"TunnelFadeIn", "PixelTunnel", 0, 12},
      {"DiamondFadeIn", "Diamante", 0, 20},
      {"CrashPrompt", "Fallo", 0, 60},
      {"CrashRemark", "Fallo", 1.0, -100},
      {"SwingFlash", "RotaSinus", 0, 301},
      {"SwingDoubleFlash", "RotaSinus", 0, 405},
      {"SwingFadeToWhite", "RotaSinus", 1.0, -50},
      {"GreetingsJump", "Respects", 0, 102},
      {"GreetingsFadeOut", "Respects", 1.0, -10},
      {"RotationFadeIn", "FractalRPal", 0, 60},
      {"RotationFlash", "FractalRPal", 0, 126},
      {"RotationClosingFade", "FractalRPal", 1.0, -60},
      {"StillSecondWhite", "FractalRazed", 0, 81},
      {"RotoFlash", "FractalTirel", 0, 22},
      {"RotoFlashesQuicken", "FractalTirel", 1.0, -10},
      {"PlasmaFadeIn", "PlasmaDuVo", 0, 10},
      {"PlasmaFadeOut", "PlasmaDuVo", 1.0, -100},
      {"ClosingFlash", "Fin", 1.0, -76},
      {"ClosingSpin", "Fin", 1.0, -20},
      {"SwitchOffFlash", "Apagado", 0, 1},
  };
  all.insert(all.end(), inside.begin(), inside.end());
  const std::vector<Moment> times = {
      {"MsAtStart", "Presentacion", 0, 0, true, -kFrameMs},
      {"MsOnALogoRetrace", "LogoAscii", 0.5, 0, true, 0},
      {"MsInsideTheFakeEnding", "LaCona", 1.0, -50, true, -3.3},
      {"MsInsideTheCrash", "Fallo", 0.3, 0, true, -9.9},
      {"MsInsideARotationFrame", "FractalRPal", 0.5, 0, true, -7.1},
      {"MsInsideTheSwitchOff", "Apagado", 0.5, 0, true, -0.5},
  };
  all.insert(all.end(), times.begin(), times.end());
  // The same seeded moments every run.
  std::mt19937 random(64064);
  for (int k = 0; k < 30; ++k) {
    const double fraction = static_cast<double>(random()) / 4294967296.0;
    all.push_back({"Random" + std::to_string(k), "", fraction});
  }
  for (int k = 0; k < 6; ++k) {
    const double fraction = static_cast<double>(random()) / 4294967296.0;
    const double shift = -static_cast<double>(random() % 1400) / 100.0;
    all.push_back({"RandomMs" + std::to_string(k), "", fraction, 0, true, shift});
  }
  return all;
}

class KeySkip : public ::testing::TestWithParam<Moment> {};

TEST_P(KeySkip, EarlierFramesUnchangedLaterScenesPlayOnlyTheirFixedParts) {
  const CaptureResult& show = full_show();
  ASSERT_EQ(show.status, 0) << show.err;
  ASSERT_FALSE(show.trace.empty());
  const Moment& m = GetParam();
  const std::uint64_t at = FrameOf(m, show.trace);
  const double key_ms = show.trace[at].ms + m.ms_shift;
  std::vector<std::string> args = {"--console"};
  if (m.by_ms)
    args.insert(args.end(), {"--key-at-ms", std::to_string(std::max(0.0, key_ms))});
  else
    args.insert(args.end(), {"--key-at-frame", std::to_string(at)});
  const CaptureResult run = testing_support::run_capture(args);
  SCOPED_TRACE(args[1] + " " + args[2] + " (frame " + std::to_string(at) + " of " + show.trace[at].scene + ")");

  ASSERT_EQ(run.status, 0) << "standard error:\n" << run.err;
  EXPECT_EQ(run.out, testing_support::kClosingLine) << "standard error:\n" << run.err;
  EXPECT_EQ(run.err, "");

  // Unchanged: the frames up to the key's (key at a frame), or before its time (key at a time).
  std::size_t same = 0;
  while (same < show.trace.size() && (m.by_ms ? show.trace[same].ms < key_ms : same <= at)) ++same;
  ASSERT_GE(run.trace.size(), same);
  for (std::size_t k = 0; k < same; ++k)
    ASSERT_EQ(run.trace[k], show.trace[k]) << "frame " << k << " changed before the key";
  for (std::size_t k = 0; k < run.trace.size(); ++k) ASSERT_EQ(run.trace[k].frame, k);
  EXPECT_LE(run.trace.size(), show.trace.size());

  // Scenes keep their order; those without a frame drop out.
  const std::vector<std::string> runs = run.scene_order();
  std::vector<std::string> expected_runs;
  for (const std::string& scene : kShowOrder)
    if (!run.scene(scene).empty()) expected_runs.push_back(scene);
  EXPECT_EQ(runs, expected_runs);

  // The scene the key lands in: the one showing frame `at`, or the first frame not before the
  // key's time. It keeps its frames before the key and ends no later than without one; every later
  // scene starts with the key waiting.
  const std::string landed = show.trace[m.by_ms ? std::min(same, show.trace.size() - 1) : at].scene;
  const std::size_t landed_at = std::find(kShowOrder.begin(), kShowOrder.end(), landed) - kShowOrder.begin();
  ASSERT_LT(landed_at, kShowOrder.size()) << landed;
  bool shortened_since_key = false;
  for (std::size_t s = 0; s < kShowOrder.size(); ++s) {
    const std::string& scene = kShowOrder[s];
    const std::size_t full = show.scene(scene).size(), now = run.scene(scene).size();
    if (s < landed_at) {
      EXPECT_EQ(now, full) << scene << " ended before the key";
    } else if (s == landed_at) {
      std::size_t before_key = 0;
      for (std::size_t k = 0; k < same; ++k) before_key += show.trace[k].scene == scene;
      EXPECT_GE(now, before_key) << scene << ", where the key lands";
      EXPECT_LE(now, full) << scene << ", where the key lands";
    } else {
      EXPECT_GE(now, scene_length(scene).with_key) << scene << " with the key waiting";
      EXPECT_LE(now, scene_length(scene).with_key + scene_length(scene).slack) << scene << " with the key waiting";
      if (shortened_since_key && now > 0) {
        const auto rushed = testing_support::cached_capture({"--key-at-ms", "0"}).scene(scene);
        ASSERT_FALSE(rushed.empty()) << scene;
        EXPECT_EQ(Shown(run.scene(scene).front()), Shown(rushed.front())) << "the first frame of " << scene;
      }
      shortened_since_key |= scene_length(scene).with_key < scene_length(scene).full;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, KeySkip, ::testing::ValuesIn(Moments()),
                         [](const ::testing::TestParamInfo<Moment>& moment) { return moment.param.name; });

}  // namespace
