// SPDX-License-Identifier: GPL-3.0-or-later
// The window player's clock, on a wall clock the test sets.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "apps/varnok64k/window_host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"

namespace {

using player::Clock;

// One dot clock is 40000 / 1007 ns.
Clock::duration WallOf(pc::Ticks t) { return std::chrono::nanoseconds(t * 40000 / 1007); }

// The host reads its time through a lambda over wall, so emulated time stands still until a test
// calls WallAt. SetUp starts the host while wall still equals start, the instant WallOf counts
// from.
class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override { host.start(); }
  // The wall clock stands at emulated time t.
  void WallAt(pc::Ticks t) { wall = start + WallOf(t); }

  const Clock::time_point start = Clock::now();
  Clock::time_point wall = start;
  player::WindowHost host{[this] { return wall; }};
};

TEST_F(WindowHostTest, CatchUpSkipsOnlyWhenMoreThanAFrameLate) {
  constexpr pc::Ticks T = pc::kTicksPerRetrace;
  const struct {
    const char* name;
    pc::Ticks now, wall;
    bool skips;
  } cases[] = {
      {"on time", 100 * T, 100 * T, false},
      {"ahead of the wall", 100 * T, 90 * T, false},
      {"half a frame late", 100 * T, 100 * T + T / 2, false},
      {"one frame late", 100 * T, 101 * T, false},
      {"several frames late", 100 * T, 105 * T, true},
      {"late from the start", 0, 30 * T + 7, true},
  };
  for (const auto& c : cases) {
    WallAt(c.wall);
    const pc::Ticks got = host.catch_up(c.now);
    if (c.skips) {
      // Whole retraces are skipped, up to the wall (whose nanoseconds hold it to within a tick).
      EXPECT_EQ((got - c.now) % T, 0u) << c.name;
      EXPECT_LE(got, c.wall) << c.name;
      // With the two checks above this leaves few answers: for a wall of 30 * T + 7, counted from
      // 0, just 30 * T fits; for 105 * T, either 105 * T or 104 * T, since WallOf rounds down and
      // may put the wall a hair before the retrace.
      EXPECT_LT(c.wall, got + T + 1) << c.name;
    } else {
      EXPECT_EQ(got, c.now) << c.name;
    }
  }
}

TEST_F(WindowHostTest, WaitReturnsOnceTheWallHasReachedItsTime) {
  WallAt(50 * pc::kTicksPerRetrace);
  // Nothing to assert: the wall is frozen, so a wait that held out for it to move would hang the
  // test. The second time is long past.
  host.wait_until(50 * pc::kTicksPerRetrace);
  host.wait_until(10 * pc::kTicksPerRetrace);
}

TEST_F(WindowHostTest, StopMakesTheNextWaitThrowWithoutSleeping) {
  WallAt(0);
  host.stop();
  EXPECT_THROW(host.wait_until(3600 * pc::kTicksPerSecond), pc::Stop);
  EXPECT_THROW(host.wait_until(0), pc::Stop) << "every wait after a stop";
}

TEST_F(WindowHostTest, StopFromAnotherThreadEndsAWaitInProgress) {
  WallAt(0);
  // The frozen wall cannot reach the hour asked for, so the stop has to end the wait. The 10 ms
  // let the wait begin first; should the stop win the race, the wait still has to throw, as in the
  // test before.
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host.stop();
  });
  EXPECT_THROW(host.wait_until(3600 * pc::kTicksPerSecond), pc::Stop);
  stopper.join();
}

TEST_F(WindowHostTest, KeyReachesTheShowAtItsNextWait) {
  // Each wait finds the wall exactly at its retrace, so none sleeps.
  pc::reset(&host);
  WallAt(pc::kTicksPerRetrace);
  pc::wait_retrace();
  EXPECT_EQ(pc::kbhit(), 0);
  host.press_key();
  EXPECT_EQ(pc::kbhit(), 0) << "the show's thread has not waited yet";
  WallAt(2 * pc::kTicksPerRetrace);
  pc::wait_retrace();
  EXPECT_EQ(pc::kbhit(), 1);
  // The host is a member of the fixture and dies with it, so the machine must let go of it first.
  pc::reset(nullptr);
}

TEST_F(WindowHostTest, NextSceneAskedBeforeAnyFrameLeavesTheSceneTheShowIsIn) {
  const std::array<std::uint8_t, pc::kTextBytes> text{};
  const std::array<std::uint8_t, pc::kDacBytes> dac{};
  const auto view = [&](std::uint64_t n, const char* scene) {
    return pc::FrameView{n, pc::retrace_time(n), pc::kModeText, nullptr, text.data(), dac.data(), 1, 1, scene};
  };
  // The scene to leave becomes known with frame 0: frames 0 and 1 are passed over, and frame 2,
  // the first with another name, is taken.
  host.seek({1, "", true});
  host.frame(view(0, "Presentacion"));
  host.frame(view(1, "Presentacion"));
  host.frame(view(2, "LogoAscii"));
  std::array<player::Frame, player::WindowHost::kPending> taken;
  ASSERT_EQ(host.take(taken), 1);
  EXPECT_EQ(taken[0].number, 2u);
  EXPECT_EQ(taken[0].scene, "LogoAscii");
}

TEST_F(WindowHostTest, PausedBeforeTheFirstRetraceTheShowStillReachesItsFirstFrame) {
  host.set_paused(true);
  pc::reset(&host);
  WallAt(100 * pc::kTicksPerRetrace);
  // If the pause held this call, it would not return and a paused player would have no picture.
  pc::wait_retrace();
  std::array<player::Frame, player::WindowHost::kPending> taken;
  ASSERT_EQ(host.take(taken), 1);
  EXPECT_EQ(taken[0].number, 0u);
  pc::reset(nullptr);
}

}  // namespace
