// SPDX-License-Identifier: GPL-3.0-or-later
// The window player under a storm of window events on a virtual X screen: resizes down to one
// pixel and past the screen, fullscreen toggles (F11, Alt+Enter) and show keys at seeded random
// moments. It never crashes or hangs, ends promptly however its window goes, and when the show
// ends on its own it still leaves the closing line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/show_facts.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::Process;

// How a storm ends.
enum class End { DestroyWindow, KillConnection, ShowEnds };

struct Storm {
  const char* name;
  unsigned seed;
  int events;
  End end;
};

void PrintTo(const Storm& s, std::ostream* os) { *os << s.name; }

// A test suite's virtual X screen, and xdotool on it.
template <class Base>
class OnVirtualScreen : public Base {
 protected:
  static fs::path Dir() { return fs::temp_directory_path() / ("varnok-storm-" + std::to_string(getpid())); }
  static void SetUpTestSuite() { screen_.start(Dir()); }
  static void TearDownTestSuite() { screen_.stop(); }

  void SetUp() override {
    if (const std::string missing = screen_.missing_tools(); !missing.empty())
      GTEST_SKIP() << missing << " not installed";
    ASSERT_FALSE(screen_.display().empty()) << "Xvfb did not start: " << screen_.log();
  }

  std::string xdotool(const std::vector<std::string>& args, const fs::path& dir) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return screen_.tool(argv, dir);
  }

  static inline testing_support::VirtualScreen screen_;
};

class PlayerStorm : public OnVirtualScreen<::testing::TestWithParam<Storm>> {
 protected:
  void SetUp() override {
    OnVirtualScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    run_dir_ = Dir() / GetParam().name;
    fs::create_directories(run_dir_);
  }
  std::string xdotool(const std::vector<std::string>& args) const { return OnVirtualScreen::xdotool(args, run_dir_); }

  fs::path run_dir_;
};

TEST_P(PlayerStorm, SurvivesWindowEventsAndEndsPromptly) {
  const Storm& storm = GetParam();
  std::vector<std::string> env = screen_.environment();
  // A lost connection ends the player before anything is released, so the sanitizers' leak
  // check has nothing of the display libraries' to find, and stays on.
  if (storm.end == End::KillConnection)
    std::replace(env.begin(), env.end(), std::string("LSAN_OPTIONS=detect_leaks=0"),
                 std::string("LSAN_OPTIONS=detect_leaks=1"));
  Process player({VARNOK_PLAYER, "--quit-at-end"}, env, run_dir_);
  ASSERT_TRUE(player.started());
  const std::string window = screen_.wait_for_window(player, run_dir_);
  ASSERT_FALSE(window.empty()) << player.err();

  std::mt19937 random(storm.seed);
  bool key_pressed = false;
  for (int k = 0; k < storm.events; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
    // The last event of a storm that ends with the show is a key, so that the show rushes to its end.
    const unsigned kind = storm.end == End::ShowEnds && k == storm.events - 1 ? 4 : random() % 5;
    if (kind <= 1) {
      const unsigned w = kind == 0 ? 1 + random() % 64 : 300 + random() % 3000;
      const unsigned h = kind == 0 ? 1 + random() % 64 : 200 + random() % 2500;
      xdotool({"windowsize", window, std::to_string(w), std::to_string(h)});
    } else {
      xdotool({"windowfocus", "--sync", window});
      const char* keys[] = {"F11", "alt+Return", "Return"};
      xdotool({"key", keys[kind - 2]});
      key_pressed = key_pressed || kind == 4;
    }
    ASSERT_FALSE(player.wait(0ms).has_value())
        << "the player ended during the storm, at event " << k << ": " << player.err();
  }

  if (storm.end == End::ShowEnds) {
    ASSERT_TRUE(key_pressed);
    // A key rushes the show through its set-ups and fixed waits: at most the loading screen, the
    // logo, the fake ending and the fake crash, about 40 s.
    const std::optional<int> status = player.wait(120s);
    ASSERT_TRUE(status.has_value()) << "the show did not end after the key";
    EXPECT_EQ(*status, 0) << player.err();
    EXPECT_EQ(player.out(), testing_support::kClosingLine);
    EXPECT_EQ(player.err(), "");
    return;
  }
  const auto start = Clock::now();
  xdotool({storm.end == End::DestroyWindow ? "windowclose" : "windowkill", window});
  const std::optional<int> status = player.wait(10s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  // A player that missed its window's end would play on for minutes; how soon it ended is
  // reported (half a second is the aim), not held to a bound a loaded machine can exceed.
  ASSERT_TRUE(status.has_value()) << "the player still runs 10 s after its window went";
  std::printf("%s: exit %d after %lld ms\n", storm.name, *status, static_cast<long long>(took.count()));
  RecordProperty("exit_ms", static_cast<int>(took.count()));
  EXPECT_GE(*status, 0) << "killed by a signal: " << player.err();
  EXPECT_EQ(player.out(), "") << "an early end leaves no closing line";
  if (storm.end == End::DestroyWindow) {
    EXPECT_EQ(*status, 0) << player.err();
    EXPECT_EQ(player.err(), "");
  } else {
    EXPECT_EQ(*status, 4) << player.err();
    EXPECT_EQ(player.err(), "varnok64k: lost the connection to the display\n");
  }
}

// The connection to the display killed at 20 moments of the player's life: while the window
// shows its first frames, while it plays, during a seek. Each time one line and status 4, never
// a crash of two threads taking the way out at once.
class PlayerLostDisplay : public OnVirtualScreen<::testing::Test> {};

TEST_F(PlayerLostDisplay, IsStatusFourAtEveryMoment) {
  for (int k = 0; k < 20; ++k) {
    const fs::path dir = Dir() / ("lost-" + std::to_string(k));
    fs::create_directories(dir);
    Process player({VARNOK_PLAYER}, screen_.environment(), dir);
    ASSERT_TRUE(player.started());
    const std::string window = screen_.wait_for_window(player, dir);
    ASSERT_FALSE(window.empty()) << player.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(k * 23 % 300));
    if (k % 3 == 2) {
      xdotool({"windowfocus", "--sync", window}, dir);
      xdotool({"key", "ctrl+Down"}, dir);
    }
    xdotool({"windowkill", window}, dir);
    const std::optional<int> status = player.wait(10s);
    ASSERT_TRUE(status.has_value()) << "moment " << k << ": the player still runs";
    EXPECT_EQ(*status, 4) << "moment " << k << ": " << player.err();
    EXPECT_EQ(player.err(), "varnok64k: lost the connection to the display\n") << "moment " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Storms, PlayerStorm,
                         ::testing::Values(Storm{"ResizeAndToggleThenClose", 7, 24, End::DestroyWindow},
                                           Storm{"LongStormThenClose", 1994, 40, End::DestroyWindow},
                                           Storm{"StormThenConnectionKilled", 64, 16, End::KillConnection},
                                           Storm{"StormAndAKeyThenTheShowEnds", 1513, 20, End::ShowEnds}),
                         [](const ::testing::TestParamInfo<Storm>& storm) { return std::string(storm.param.name); });

}  // namespace
