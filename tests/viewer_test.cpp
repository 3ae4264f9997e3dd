// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer over the real-time host, on one thread and a wall clock the test moves: a screen of
// its own refresh rate takes a frame at each of its refreshes while the show's side waits. Every
// one-frame flash reaches a 60 Hz and a 50 Hz screen; after a stall, and at every speed, the frames
// on screen are the capture tool's frames of their numbers; commands given during a seek compose
// with its target; after the show its closing screen stays until a seek behind it.
#include "viewer/viewing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pc/process.h"
#include "scene64k/kept_state.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"
#include "tests/support/golden.h"
#include "tests/support/show_facts.h"
#include "viewer/texts.h"

namespace {

using viewer::Clock;
using viewer::Command;

// The screen: each wait of the show's side that reaches the next refresh moves the wall there
// and refreshes once; a wait short of it moves the wall to its end.
class SimulatedScreen : public viewer::Waiter {
 public:
  explicit SimulatedScreen(double hz) : hz_(hz) {}
  std::function<void(Clock::time_point)> on_refresh;

  Clock::time_point now() const { return wall_; }
  double seconds() const { return std::chrono::duration<double>(wall_ - start_).count(); }
  // The machine stops for a while, as under load.
  void stall(Clock::duration d) {
    wall_ += d;
    while (next() <= wall_) ++refreshes_;
  }
  void wait(Clock::time_point until) override {
    if (next() > until) {
      wall_ = std::max(wall_, until);
      return;
    }
    wall_ = std::max(wall_, next());
    ++refreshes_;
    on_refresh(wall_);
  }
  void wake() override {}

 private:
  Clock::time_point next() const {
    return start_ +
           std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 * static_cast<double>(refreshes_ + 1) / hz_));
  }
  double hz_;
  Clock::time_point start_ = Clock::now(), wall_ = start_;
  std::uint64_t refreshes_ = 0;
};

// The show kept at each scene's start, a simulated screen and the viewer over them.
struct Rig {
  explicit Rig(double hz) : screen(hz) {}
  SimulatedScreen screen;
  viewer::KeptShow<scene64k::KeptState> show{scene64k::run_keeping, scene64k::run_from, scene64k::kFrames};
  viewer::RealTimeHost host{show, screen, [this] { return screen.now(); }};
};

// The host's run probed up to the target, as a host does before its viewer starts; false when the
// show ended first.
bool Probed(viewer::RealTimeHost& host, const viewer::Target& target) {
  std::string scenes;
  std::uint64_t last = 0;
  return host.probe(target, scenes, last);
}

// Plays, then lingers on the closing screen, as the players and the page do, until stopped.
void PlayAndLinger(viewer::RealTimeHost& host, const int& step, int steps) {
  for (int plays = 0; step < steps && plays < 10; ++plays) {
    host.play();
    try {
      host.linger();
    } catch (const pc::Stop&) {
    }
  }
}

// The frame's line of the golden, from its own bytes.
std::string GoldenLine(const pc::FrameCopy& f) {
  char screen[9], palette[9];
  std::snprintf(screen, sizeof screen, "%08lx", crc32(0, f.bytes.data(), static_cast<uInt>(f.bytes.size())));
  std::snprintf(palette, sizeof palette, "%08lx", crc32(0, f.dac.data(), pc::kDacBytes));
  testing_support::TraceRecord r;
  r.frame = f.number;
  r.scene = f.scene;
  r.screen = screen;
  r.palette = palette;
  return testing_support::golden_line(r);
}

const std::vector<std::string>& Golden() {
  static const std::vector<std::string> golden = testing_support::read_golden();
  return golden;
}

// Every frame on screen is the golden's frame of its number.
void ExpectGolden(const pc::FrameCopy& f, const char* what) {
  ASSERT_LT(f.number, Golden().size()) << what;
  EXPECT_EQ(GoldenLine(f), Golden()[f.number]) << what << ": frame " << f.number;
}

// Frames shown for one retrace only with a white palette between two that are not white.
std::vector<std::uint64_t> OneFrameFlashes() {
  struct White : pc::Host {
    std::vector<bool> white;
    void frame(const pc::FrameView& v) override {
      white.push_back(std::all_of(v.dac, v.dac + pc::kDacBytes, [](std::uint8_t c) { return c == 63; }));
    }
  } host;
  pc::run(host, scene64k::main);
  std::vector<std::uint64_t> out;
  for (std::size_t n = 1; n + 1 < host.white.size(); ++n)
    if (host.white[n] && !host.white[n - 1] && !host.white[n + 1]) out.push_back(n);
  return out;
}

class ViewerAtRate : public ::testing::TestWithParam<double> {};

TEST_P(ViewerAtRate, EveryOneFrameFlashReachesTheScreen) {
  const std::vector<std::uint64_t> flashes = OneFrameFlashes();
  ASSERT_EQ(flashes.size(), 45u);
  Rig rig(GetParam());
  viewer::Viewer viewer(rig.host);
  std::set<std::uint64_t> presented;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.picture()) presented.insert(viewer.frame());
  };
  EXPECT_EQ(rig.host.play().status, 0);
  int reached = 0;
  for (std::uint64_t n : flashes) {
    reached += presented.count(n) == 1;
    EXPECT_EQ(presented.count(n), 1u) << "flash at frame " << n << " lost at " << GetParam() << " Hz";
  }
  std::printf("%g Hz: %d of %zu one-frame flashes presented\n", GetParam(), reached, flashes.size());
}

INSTANTIATE_TEST_SUITE_P(Rates, ViewerAtRate, ::testing::Values(60.0, 50.0),
                         [](const ::testing::TestParamInfo<double>& rate) {
                           return std::to_string(static_cast<int>(rate.param)) + "Hz";
                         });

// The numbers every test takes from the code, held here once: a retrace of 800 x 449 dot clocks
// at 25.175 MHz, and a seek's step of 10 s of them.
TEST(ViewerTest, ARetraceAndASeeksStepAreTheVgasNumbers) {
  EXPECT_NEAR(testing_support::kFrameMs, 14.26812, 1e-5);
  EXPECT_EQ(viewer::kSeekStepFrames, 701);
}

TEST(ViewerTest, AfterAStallTheFramesOnScreenAreTheCapturesOfTheirNumbers) {
  Rig rig(60);
  viewer::Viewer viewer(rig.host);
  bool stalled = false;
  std::uint64_t checked = 0;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    if (viewer.refresh(now) && stalled) {
      ExpectGolden(*viewer.shown().frame, "after the stall");
      ++checked;
    }
    if (!stalled && rig.screen.seconds() > 20) {
      rig.screen.stall(std::chrono::seconds(3));
      stalled = true;
    }
    if (checked == 300) rig.host.stop();
  };
  rig.host.play();
  EXPECT_EQ(checked, 300u);
  EXPECT_GE(rig.host.skipped(), 200u) << "the stall skipped its retraces";
}

TEST(ViewerTest, AtEverySpeedAFrameIsStillTheCapturesFrame) {
  const struct {
    int slower, faster;  // commands from normal speed
    viewer::Speed speed;
    double wall_seconds;  // for 10 emulated seconds
  } cases[] = {{3, 0, {1, 8}, 80}, {2, 0, {1, 4}, 40}, {1, 0, {1, 2}, 20}, {0, 1, {2, 1}, 5}, {0, 5, {2, 1}, 5}};
  for (const auto& c : cases) {
    Rig rig(60);
    viewer::Viewer viewer(rig.host);
    for (int i = 0; i < c.slower; ++i) viewer.command(Command::Slower, rig.screen.now());
    for (int i = 0; i < c.faster; ++i) viewer.command(Command::Faster, rig.screen.now());
    EXPECT_EQ(viewer.speed().numerator, c.speed.numerator);
    EXPECT_EQ(viewer.speed().denominator, c.speed.denominator);
    std::set<std::uint64_t> shown;
    rig.screen.on_refresh = [&](Clock::time_point now) {
      viewer.refresh(now);
      if (viewer.picture() && shown.insert(viewer.frame()).second) ExpectGolden(*viewer.shown().frame, "at a speed");
      if (rig.screen.seconds() >= c.wall_seconds) rig.host.stop();
    };
    rig.host.play();
    // 10 s of the show is frame 700 on screen, give or take the few frames the pacing holds.
    EXPECT_NEAR(static_cast<double>(viewer.frame()), 700, 6) << c.speed.numerator << "/" << c.speed.denominator;
    if (c.speed.numerator == 1) {
      EXPECT_GE(shown.size(), 690u) << "slow motion shows every frame";
    }
  }
}

struct Composed {
  const char* name;
  const char* from_scene;  // paused at its first frame ...
  int from_offset;         // ... and this many frames on
  std::vector<Command> commands;
  const char* to_scene;
  int to_offset;
};

void PrintTo(const Composed& c, std::ostream* os) { *os << c.name; }

class ComposedSeek : public ::testing::TestWithParam<Composed> {};

TEST_P(ComposedSeek, LandsWhereTheCommandsOneAfterAnotherWould) {
  const Composed& c = GetParam();
  using testing_support::scene_start;
  Rig rig(60);
  viewer::Target from;
  from.frame = scene_start(c.from_scene) + c.from_offset;
  if (from.frame > 0) {
    ASSERT_TRUE(Probed(rig.host, from));
  }
  viewer::Viewer viewer(rig.host, from);
  bool given = false;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    if (given) return rig.host.stop();
    ASSERT_EQ(viewer.frame(), from.frame);
    // All in one refresh: each command after the first comes while the seek is under way.
    viewer.command(Command::Pause, now);
    for (Command command : c.commands) viewer.command(command, now);
    given = true;
  };
  rig.host.play();
  ASSERT_TRUE(given);
  EXPECT_EQ(viewer.frame(), scene_start(c.to_scene) + c.to_offset) << c.name;
  ExpectGolden(*viewer.shown().frame, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Seeks, ComposedSeek,
    ::testing::Values(
        Composed{"TwoNextScenes", "Presentacion", 0, {Command::NextScene, Command::NextScene}, "LaCona", 0},
        Composed{"ThreeNextScenes",
                 "Presentacion",
                 0,
                 {Command::NextScene, Command::NextScene, Command::NextScene},
                 "ZoomVarnok",
                 0},
        // 10 s back from frame 8000 is inside FractalRPal.
        Composed{"BackThenNext", "PlasmaDuVo", 115, {Command::Back, Command::NextScene}, "FractalRazed", 0},
        // More than a second into FractalRPal, "previous" is its start; within the first second of
        // a scene (Fallo + 20 below) it is the scene before.
        Composed{"BackThenPrevious", "PlasmaDuVo", 115, {Command::Back, Command::PreviousScene}, "FractalRPal", 0},
        Composed{"NextThenPrevious", "LogoAscii", 10, {Command::NextScene, Command::PreviousScene}, "LogoAscii", 0},
        Composed{"NextThenBack",
                 "Presentacion",
                 0,
                 {Command::NextScene, Command::Back},
                 "LogoAscii",
                 -testing_support::kSeekStepFrames},
        Composed{"NextThenOnThenNext",
                 "Presentacion",
                 0,
                 {Command::NextScene, Command::On, Command::NextScene},
                 "ZoomVarnok",
                 0},
        Composed{"NextThenAFrameBack", "Presentacion", 0, {Command::NextScene, Command::StepBack}, "LogoAscii", -1},
        Composed{"PreviousTwiceThenAFrameOn",
                 "Fallo",
                 20,
                 {Command::PreviousScene, Command::PreviousScene, Command::StepOn},
                 "PixelTunnel",
                 1}),
    [](const ::testing::TestParamInfo<Composed>& seek) { return std::string(seek.param.name); });

}  // namespace

// Counts the runs from a kept state.
struct CountingShow : viewer::Show {
  viewer::KeptShow<scene64k::KeptState> show{scene64k::run_keeping, scene64k::run_from};
  int runs_from = 0;
  pc::RunResult run(pc::Host& host, const pc::RunOptions& options, const Keeper& keep) override {
    return show.run(host, options, keep);
  }
  pc::RunResult run_from(pc::Host& host, const viewer::KeptPoint& point, const pc::RunOptions& options,
                         const Keeper& keep) override {
    ++runs_from;
    return show.run_from(host, point, options, keep);
  }
};

// As the page plays: the show, then its closing screen until a seek behind it leaves for the next
// play. A seek past the end lands on the closing screen; a seek ahead starts from a state kept on
// the way rather than emulating up to it.
TEST(ViewerTest, AfterTheShowItsClosingScreenStaysUntilASeekBehindIt) {
  SimulatedScreen screen(60);
  CountingShow show;
  viewer::RealTimeHost host(show, screen, [&] { return screen.now(); });
  const std::uint64_t closing = Golden().size();  // the first frame after the show's last
  viewer::Target start;
  start.scene = "Apagado";
  ASSERT_TRUE(Probed(host, start));
  viewer::Viewer viewer(host, start, screen.now());
  int step = 0, runs_from = 0;
  std::uint64_t landed = 0;
  screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    const std::uint64_t at = viewer.frame();
    if (step == 0 && at >= closing + 30) {
      // The closing screen, its frames numbered on.
      EXPECT_EQ(viewer.scene(), "main");
      viewer.command(Command::On, now);
      landed = at;
      ++step;
    } else if (step == 1) {
      EXPECT_GT(at, landed) << "10 s on from the closing screen lands on it";
      viewer.command(Command::NextScene, now);
      landed = at;
      ++step;
    } else if (step == 2) {
      EXPECT_GT(at, landed) << "the next scene from the closing screen is the closing screen";
      viewer::Target t;
      t.frame = 9000;
      viewer.go_to(t, now);
      ++step;
    } else if (step == 3) {
      EXPECT_EQ(at, 9000u);
      ExpectGolden(*viewer.shown().frame, "behind the closing screen");
      runs_from = show.runs_from;
      viewer::Target t;
      t.frame = 9270;  // ahead, past Apagado's start
      viewer.go_to(t, now);
      ++step;
    } else if (step == 4) {
      EXPECT_EQ(at, 9270u);
      ExpectGolden(*viewer.shown().frame, "ahead, from a kept state");
      EXPECT_EQ(show.runs_from, runs_from + 1);
      ++step;
      host.stop();
    }
  };
  PlayAndLinger(host, step, 5);
  EXPECT_EQ(step, 5);
}

namespace {

// The page's worker keeps the states of a run of its own and hands them over as bytes: a fresh
// viewer's seek far ahead goes on from the nearest of them, as one that had played that far; a
// moment after the viewer's key goes on from none after the key, for that run had none.
TEST(ViewerTest, AFarSeekGoesOnFromAStateAnotherRunOffered) {
  std::vector<viewer::KeptPoint> offered;
  struct Quiet : pc::Host {
    void frame(const pc::FrameView&) override {}
  } quiet;
  scene64k::run_keeping(quiet, {}, [&offered](const scene64k::KeptState& s) {
    const std::vector<std::uint8_t> bytes = scene64k::kept_bytes(s);
    offered.push_back(
        {s.frame, std::make_shared<const scene64k::KeptState>(*scene64k::kept_state_from(bytes.data(), bytes.size()))});
  });
  // The key ends the show early: a frame near that run's end.
  const std::uint64_t key = testing_support::scene_start("LaCona") + 100;
  const auto& with_key = testing_support::cached_capture({"--key-at-frame", std::to_string(key)});
  const std::uint64_t after_key = with_key.trace.size() - 20;
  ASSERT_GT(testing_support::scene_start("ZoomVarnok"), key);
  ASSERT_LT(testing_support::scene_start("ZoomVarnok"), after_key) << "a state offered lies between";
  SimulatedScreen screen(60);
  CountingShow show;
  viewer::RealTimeHost host(show, screen, [&] { return screen.now(); });
  for (const viewer::KeptPoint& point : offered) host.offer(point);
  viewer::Viewer viewer(host, {}, screen.now());
  int step = 0;
  screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    viewer::Target t;
    if (step == 0) {
      t.frame = 9400;
      viewer.go_to(t, now);
    } else if (step == 1) {
      EXPECT_EQ(viewer.frame(), 9400u);
      ExpectGolden(*viewer.shown().frame, "from the last state offered");
      EXPECT_EQ(show.runs_from, 1) << "not from the show's start";
      t.frame = after_key;
      viewer.go_to(t, now, key);
    } else {
      EXPECT_EQ(viewer.frame(), after_key);
      EXPECT_EQ(GoldenLine(*viewer.shown().frame), testing_support::golden_line(with_key.trace[after_key]));
      host.stop();
    }
    ++step;
  };
  PlayAndLinger(host, step, 3);
  EXPECT_EQ(step, 3);
}

// A, then B one second later: the frames on screen for the next eight seconds are A to B's,
// looped, each the capture's.
TEST(ViewerTest, AnABLoopShowsOnlyItsFrames) {
  Rig rig(60);
  viewer::Target start;
  start.scene = "RotaSinus";
  ASSERT_TRUE(Probed(rig.host, start));
  viewer::Viewer viewer(rig.host, start, rig.screen.now());
  std::optional<std::uint64_t> a;
  double looping_since = 0;
  std::set<std::uint64_t> shown;
  int passes = 0;
  std::uint64_t before = 0;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    const std::uint64_t at = viewer.frame();
    if (!a) {
      viewer.command(Command::Loop, now);
      a = at;
    } else if (!viewer.loop_b() && at >= *a + 70) {
      viewer.command(Command::Loop, now);
      looping_since = rig.screen.seconds();
    } else if (viewer.loop_b()) {
      EXPECT_GE(at, *viewer.loop_a());
      EXPECT_LE(at, *viewer.loop_b());
      if (shown.insert(at).second) ExpectGolden(*viewer.shown().frame, "in the loop");
      passes += at < before;
      before = at;
      if (rig.screen.seconds() > looping_since + 8) rig.host.stop();
    }
  };
  rig.host.play();
  ASSERT_TRUE(viewer.loop_b());
  EXPECT_EQ(*viewer.loop_a(), *a);
  EXPECT_GE(passes, 5) << "one second's loop, eight seconds long";
}

// Paused, the line keeps the frame on screen through steps and seeks; a step while playing
// pauses first.
TEST(ViewerTest, StepsAndSeeksKeepThePausedLine) {
  Rig rig(60);
  viewer::Target start;
  start.scene = "Diamante";
  ASSERT_TRUE(Probed(rig.host, start));
  viewer::Viewer viewer(rig.host, start, rig.screen.now());
  int step = 0;
  std::uint64_t held = 0;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    const std::uint64_t at = viewer.frame();
    const std::string paused_line = viewer::frame_line(at, viewer.scene(), true);
    if (step == 0 && rig.screen.seconds() > 1) {
      held = at;
      viewer.command(Command::StepOn, now);
      EXPECT_TRUE(viewer.paused()) << "a step while playing pauses";
      ++step;
    } else if (step == 1) {
      EXPECT_EQ(at, held + 1);
      EXPECT_EQ(viewer.line(now).text, paused_line);
      viewer.command(Command::Back, now);
      ++step;
    } else if (step == 2) {
      EXPECT_EQ(at, held + 1 - 701);
      EXPECT_EQ(viewer.line(now).text, paused_line) << "10 s back, paused";
      viewer.command(Command::Faster, now);
      EXPECT_EQ(viewer.line(now).text, paused_line + " \u00b7 speed 2x") << "what a key says follows the frame";
      rig.host.stop();
    }
  };
  rig.host.play();
}

// A digit is a tenth of the show, End its closing screen; with the whole show looped, the
// closing screen goes on to the start.
TEST(ViewerTest, DigitsAreTenthsOfTheShowEndIsItsClosingScreenAndTheShowLoops) {
  Rig rig(60);
  viewer::Viewer viewer(rig.host, {}, rig.screen.now());
  int step = 0;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    const std::uint64_t at = viewer.frame();
    if (step == 0) {
      viewer.command(Command::Percent, now, 5);
      ++step;
    } else if (step == 1) {
      EXPECT_EQ(at, scene64k::kFrames * 5 / 10);
      ExpectGolden(*viewer.shown().frame, "half way");
      viewer.command(Command::End, now);
      ++step;
    } else if (step == 2) {
      EXPECT_EQ(at, scene64k::kFrames) << "the first frame after the show's last";
      EXPECT_EQ(viewer.scene(), "main");
      EXPECT_TRUE(rig.host.ended());
      EXPECT_EQ(rig.host.length(), scene64k::kFrames);
      viewer.command(Command::LoopShow, now);
      ++step;
    } else if (step == 3) {
      EXPECT_EQ(at, 0u) << "looped to the start";
      ++step;
      rig.host.stop();
    }
  };
  PlayAndLinger(rig.host, step, 4);
  EXPECT_EQ(step, 4);
}

}  // namespace

namespace {

// A link's moment with the show's key (#key=K&frame=F): the frame on screen is the capture
// tool's frame F with --key-at-frame K, and the run keeps that key.
TEST(ViewerTest, AMomentWithTheShowsKeyIsThatRunsFrame) {
  const std::uint64_t key = testing_support::scene_start("LaCona") + 100, frame = key + 400;
  const auto& run = testing_support::cached_capture({"--key-at-frame", std::to_string(key)});
  ASSERT_GT(run.trace.size(), frame);
  Rig rig(60);
  viewer::Viewer viewer(rig.host, {}, rig.screen.now());
  bool asked = false;
  rig.screen.on_refresh = [&](Clock::time_point now) {
    viewer.refresh(now);
    if (viewer.seeking() || !viewer.picture()) return;
    if (!asked) {
      viewer::Target t;
      t.frame = frame;
      viewer.go_to(t, now, key);
      asked = true;
      return;
    }
    EXPECT_EQ(viewer.frame(), frame);
    EXPECT_EQ(GoldenLine(*viewer.shown().frame), testing_support::golden_line(run.trace[frame]));
    EXPECT_EQ(rig.host.key_frame(), key);
    rig.host.stop();
  };
  rig.host.play();
  EXPECT_TRUE(asked);
}

}  // namespace
