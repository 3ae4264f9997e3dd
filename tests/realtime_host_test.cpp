// SPDX-License-Identifier: GPL-3.0-or-later
// The real-time host's clock on a wall clock the test sets: when it skips, when a wait returns,
// what stops it, when the viewer's key reaches the show.
#include "viewer/realtime_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "scene64k/main64k.h"

namespace {

using viewer::Clock;

// The wall's time of emulated time t, from the dot clock's rate.
Clock::duration WallOf(pc::Ticks t) {
  // Rounds to the nearest nanosecond, so the result may lie up to half a nanosecond before the
  // exact moment. The checks below leave room for that.
  return std::chrono::nanoseconds(std::llround(static_cast<double>(t) * 1e9 / pc::kTicksPerSecond));
}

// A wait that finds the wall short of its moment moves it there, as a sleep would.
struct Sleeper : viewer::Waiter {
  // A reference to the fixture's own wall: moving it here moves the time the host reads next.
  Clock::time_point& wall;
  int waits = 0;
  explicit Sleeper(Clock::time_point& w) : wall(w) {}
  void wait(Clock::time_point until) override {
    ++waits;
    // time_point::max() means a wait without a deadline, which has no moment to move to. std::max
    // keeps the wall from running backwards when the deadline is already past.
    if (until != Clock::time_point::max()) wall = std::max(wall, until);
  }
  void wake() override {}
};

// The order of the fields matters, as they are initialised from top to bottom: wall copies start,
// sleeper binds to wall, and host comes last because it is given show and sleeper and reads wall
// through its lambda. The wall still stands at start while host is built, and the tests count
// emulated time 0 from there.
class RealTimeHostTest : public ::testing::Test {
 protected:
  // The wall clock stands at emulated time t.
  void WallAt(pc::Ticks t) { wall = start + WallOf(t); }

  const Clock::time_point start = Clock::now();
  Clock::time_point wall = start;
  viewer::PlainShow show{scene64k::main};
  Sleeper sleeper{wall};
  viewer::RealTimeHost host{show, sleeper, [this] { return wall; }};
};

TEST_F(RealTimeHostTest, CatchUpSkipsOnlyWhenMoreThanAFrameLate) {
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
    // One host serves all the cases and its count goes on from case to case, so only the
    // difference belongs to this one.
    const std::uint64_t skipped = host.skipped();
    const pc::Ticks got = host.catch_up(c.now);
    if (c.skips) {
      // Whole retraces are skipped, up to the wall (whose nanoseconds hold it to within a tick).
      EXPECT_EQ((got - c.now) % T, 0u) << c.name;
      EXPECT_LE(got, c.wall) << c.name;
      // Less than one further retrace may be left over. From 0 with the wall at 30 * T + 7, a
      // result of 30 * T leaves 7 ticks. The extra tick covers a wall of exactly 105 * T that
      // reads just short of it, where the result is 104 * T.
      EXPECT_LT(c.wall, got + T + 1) << c.name;
      EXPECT_EQ(host.skipped() - skipped, (got - c.now) / T) << c.name << ": counted";
    } else {
      EXPECT_EQ(got, c.now) << c.name;
    }
  }
}

TEST_F(RealTimeHostTest, AWaitLastsUntilTheWallHasReachedItsTime) {
  WallAt(50 * pc::kTicksPerRetrace);
  host.wait_until(10 * pc::kTicksPerRetrace);
  EXPECT_EQ(sleeper.waits, 0) << "a moment already past";
  host.wait_until(50 * pc::kTicksPerRetrace);
  EXPECT_EQ(sleeper.waits, 0);
  host.wait_until(60 * pc::kTicksPerRetrace);
  // One nanosecond of slack, since the host's own conversion to wall time may round differently
  // from WallOf.
  EXPECT_GE(wall, start + WallOf(60 * pc::kTicksPerRetrace) - std::chrono::nanoseconds(1));
}

TEST_F(RealTimeHostTest, SpeedScalesTheWallsTimeOfAWait) {
  const struct {
    viewer::Speed speed;
    double wall_per_emulated;
  } cases[] = {{{1, 8}, 8}, {{1, 2}, 2}, {{1, 1}, 1}, {{2, 1}, 0.5}};
  pc::Ticks t = 0;
  for (const auto& c : cases) {
    host.set_speed(c.speed);
    const Clock::time_point from = wall;
    // Emulated time runs on across the cases, so each one waits for 70 retraces more than the
    // last. The wall is noted after the change of speed, so a leg is measured at its own speed
    // alone: at 1/8 it takes eight times its emulated length, at 2/1 half of it.
    t += 70 * pc::kTicksPerRetrace;
    host.wait_until(t);
    const double took = std::chrono::duration<double>(wall - from).count();
    EXPECT_NEAR(took, c.wall_per_emulated * 70 * pc::kTicksPerRetrace / pc::kTicksPerSecond, 1e-6)
        << c.speed.numerator << "/" << c.speed.denominator;
  }
}

TEST_F(RealTimeHostTest, StopMakesEveryWaitThrow) {
  host.stop();
  EXPECT_THROW(host.wait_until(3600 * pc::kTicksPerSecond), pc::Stop);
  // Moment 0 is not ahead of the wall and would otherwise return without sleeping, so the stop has
  // to count there too.
  EXPECT_THROW(host.wait_until(0), pc::Stop) << "every wait after a stop";
}

TEST(RealTimeHostThreads, StopFromAnotherThreadEndsAWaitInProgress) {
  viewer::PlainShow show{scene64k::main};
  viewer::ThreadWaiter waiter;
  viewer::RealTimeHost host(show, waiter);
  // The deadline is an hour off on the real clock, so the test ends soon only if stop wakes the
  // waiter. The 10 ms give the main thread time to enter its wait.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host.stop();
  });
  EXPECT_THROW(host.wait_until(3600 * pc::kTicksPerSecond), pc::Stop);
  stopper.join();
}

TEST_F(RealTimeHostTest, KeyReachesTheShowAtItsNextWait) {
  // The pc functions take no host of their own, so the test hands them this one here and nullptr
  // at the end, before the fixture destroys it.
  pc::reset(&host);
  pc::wait_retrace();
  EXPECT_EQ(pc::kbhit(), 0);
  host.press_key();
  EXPECT_EQ(pc::kbhit(), 0) << "the show's thread has not waited yet";
  pc::wait_retrace();
  EXPECT_EQ(pc::kbhit(), 1);
  pc::reset(nullptr);
}

TEST_F(RealTimeHostTest, PausedBeforeTheFirstRetraceTheShowStillReachesItsFirstFrame) {
  // The pause is set before the reset, so it already holds at the first retrace. That wait must
  // still return and leave frame 0 for refresh to hand out.
  host.set_paused(true);
  pc::reset(&host);
  WallAt(100 * pc::kTicksPerRetrace);
  pc::wait_retrace();
  viewer::PacedFrame shown;
  host.refresh(shown);
  ASSERT_TRUE(shown.frame);
  EXPECT_EQ(shown.number(), 0u);
  pc::reset(nullptr);
}

}  // namespace
