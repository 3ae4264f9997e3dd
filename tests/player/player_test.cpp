// SPDX-License-Identifier: GPL-3.0-or-later
// The window player as a user meets it, on a virtual X screen: the picture, a key that
// rushes the show to its end, closing early, and no display at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png.h"
#include "tests/support/show_facts.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::Process;
using testing_support::read_file;

using testing_support::Rgb;
using testing_support::Screenshot;

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    screen_.start(fs::temp_directory_path() / ("varnok-player-" + std::to_string(getpid())));
  }
  static void TearDownTestSuite() { screen_.stop(); }

  void SetUp() override {
    if (const std::string missing = screen_.missing_tools(); !missing.empty())
      GTEST_SKIP() << missing << " not installed";
    ASSERT_FALSE(screen_.display().empty()) << "Xvfb did not start: " << screen_.log();
    run_dir_ = fs::temp_directory_path() / ("varnok-player-" + std::to_string(getpid())) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(run_dir_);
  }

  std::vector<std::string> environment() const { return screen_.environment(); }
  std::string tool(const std::vector<std::string>& argv) const { return screen_.tool(argv, run_dir_); }
  std::string wait_for_window(Process& player) const { return screen_.wait_for_window(player, run_dir_); }

  Screenshot screenshot() const { return screen_.screenshot(run_dir_); }

  // The first screen row that is mostly the given colour, or -1.
  static int first_row_mostly(const Screenshot& s, Rgb colour) {
    for (int y = 0; y < s.height; ++y) {
      int n = 0;
      for (int x = 0; x < s.width; ++x) n += s.at(x, y) == colour;
      if (n > s.width / 2) return y;
    }
    return -1;
  }

  // Screenshots until the start-up screen's title bar shows: text row 1, attribute
  // background 1, EGA blue (0, 0, 42) as (0, 0, 170).
  int wait_for_title_bar(Process& player) {
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until && !player.wait(0ms)) {
      const int row = first_row_mostly(screenshot(), {0, 0, 170});
      if (row >= 0) return row;
      std::this_thread::sleep_for(100ms);
    }
    return -1;
  }

  // An early end takes milliseconds; 5 s is room for a loaded machine, and a player that missed
  // the end would play on for minutes to its closing line.
  static constexpr auto kEndsWithin = 5s;

  // Starts the player, waits for its window and first picture, then ends it with `end`; the
  // player must be gone within kEndsWithin. Returns the time from `end` to the exit, reported.
  std::chrono::milliseconds ended_early(const std::function<void(Process&, const std::string&)>& end) {
    Process player({VARNOK_PLAYER}, environment(), run_dir_);
    EXPECT_TRUE(player.started());
    const std::string window = wait_for_window(player);
    EXPECT_FALSE(window.empty()) << player.err();
    EXPECT_GE(wait_for_title_bar(player), 0);
    const auto start = Clock::now();
    end(player, window);
    const std::optional<int> status = player.wait(kEndsWithin);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_TRUE(status.has_value()) << "the player still runs " << kEndsWithin.count() << " s after its end";
    EXPECT_EQ(status, 0) << player.err();
    EXPECT_EQ(player.out(), "") << "an early end leaves no closing line";
    EXPECT_EQ(player.err(), "");
    return took;
  }

  static inline testing_support::VirtualScreen screen_;
  fs::path run_dir_;
};

TEST_F(PlayerTest, ShowsTheTitleBarThenAKeyRushesTheShowToItsClosingLine) {
  Process player({VARNOK_PLAYER, "--quit-at-end"}, environment(), run_dir_);
  ASSERT_TRUE(player.started());
  const std::string window = wait_for_window(player);
  ASSERT_FALSE(window.empty()) << player.err();
  // The window is centred on the 1280 x 1024 screen at the largest 4:3 multiple of 320 x 240
  // that fits: 1280 x 960 from row 32. The title bar is its first text row, 960 / 25 rows high.
  EXPECT_NE(tool({"xdotool", "getwindowgeometry", window}).find("Geometry: 1280x960"), std::string::npos);
  const int bar = wait_for_title_bar(player);
  ASSERT_GE(bar, 0) << "no title bar in the player's window";
  EXPECT_GE(bar, 32);
  EXPECT_LE(bar, 32 + 1);
  const Screenshot shot = screenshot();
  EXPECT_EQ(shot.at(4, 32 + 20), (Rgb{0, 0, 170})) << "the bar's left end";
  EXPECT_EQ(shot.at(1275, 32 + 20), (Rgb{0, 0, 170})) << "the bar's right end";
  EXPECT_EQ(shot.at(640, 10), (Rgb{0, 0, 0})) << "the letterbox border above";
  EXPECT_EQ(shot.at(640, 1015), (Rgb{0, 0, 0})) << "the letterbox border below";

  tool({"xdotool", "windowfocus", "--sync", window});
  tool({"xdotool", "key", "Return"});
  // The loading screen polls no key, so its fixed waits still play: about 40 s in all.
  const std::optional<int> status = player.wait(180s);
  ASSERT_TRUE(status.has_value()) << "the show did not end after the key";
  EXPECT_EQ(*status, 0) << player.err();
  EXPECT_EQ(player.out(), testing_support::kClosingLine);
  EXPECT_EQ(player.err(), "");
}

TEST_F(PlayerTest, ClosingTheWindowEndsThePlayerWithinFiveSeconds) {
  const auto took = ended_early([this](Process&, const std::string& window) {
    tool({"xdotool", "windowclose", window});
  });
  RecordProperty("close_to_exit_ms", static_cast<int>(took.count()));
  std::printf("window closed: exit after %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(PlayerTest, WindowIconIsItsPicture) {
  const auto picture =
      testing_support::read_png(std::string(VARNOK_SOURCE_DIR) + "/packaging/icons/varnok64k-window-32.png");
  ASSERT_TRUE(picture.has_value());
  std::ostringstream expected;
  expected << "_NET_WM_ICON = " << picture->width << ", " << picture->height;
  for (std::size_t i = 0; i + 2 < picture->rgb.size(); i += 3) {
    const auto byte = [&](std::size_t k) { return std::uint32_t{static_cast<unsigned char>(picture->rgb[i + k])}; };
    expected << ", " << (0xFF000000u | byte(0) << 16 | byte(1) << 8 | byte(2));
  }
  expected << "\n";

  Process player({VARNOK_PLAYER}, environment(), run_dir_);
  ASSERT_TRUE(player.started());
  const std::string window = wait_for_window(player);
  ASSERT_FALSE(window.empty()) << player.err();
  EXPECT_EQ(tool({"xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"}), expected.str());
  tool({"xdotool", "windowclose", window});
  EXPECT_EQ(player.wait(20s), 0) << player.err();
}

TEST_F(PlayerTest, TerminationSignalsEndThePlayerWithinFiveSeconds) {
  // Each three times: a race on the way out that loses one time in three still shows.
  const struct {
    int sig;
    const char* property;
  } signals[] = {{SIGTERM, "sigterm_to_exit_ms"}, {SIGINT, "sigint_to_exit_ms"}, {SIGHUP, "sighup_to_exit_ms"}};
  for (int round = 0; round < 3; ++round)
    for (const auto& s : signals) {
      const auto took = ended_early([&s](Process& player, const std::string&) { player.signal(s.sig); });
      std::printf("%s: exit after %lld ms\n", strsignal(s.sig), static_cast<long long>(took.count()));
      if (round == 0) RecordProperty(s.property, static_cast<int>(took.count()));
    }
}

TEST_F(PlayerTest, ASignalHandledOnTheSignalWatchersOwnThreadEndsThePlayerToo) {
  // The kernel hands a process's signal to any of its threads; this one is waiting on the pipe
  // the handler writes to, and its wait is the one the signal cuts short.
  const auto took = ended_early([](Process& player, const std::string&) {
    EXPECT_TRUE(player.signal_thread("signals", SIGTERM)) << "no thread named signals";
  });
  std::printf("SIGTERM to the watcher: exit after %lld ms\n", static_cast<long long>(took.count()));
}

TEST(PlayerNoDisplayTest, SaysSoAndPointsToTheCaptureTool) {
  const fs::path dir = fs::temp_directory_path() / ("varnok-player-nodisplay-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    Process player({VARNOK_PLAYER}, testing_support::environment_without_display(), dir);
    ASSERT_TRUE(player.started());
    EXPECT_EQ(player.wait(30s), 2);
    const std::string err = player.err();
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("varnok64k-capture"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(player.out(), "");
  }
  fs::remove_all(dir);
}

TEST(PlayerNoDisplayTest, InATerminalPointsToTheTerminalPlayer) {
  if (!testing_support::on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
  testing_support::TmuxPane pane(160, 10,
                                 "env -u DISPLAY -u WAYLAND_DISPLAY '" VARNOK_PLAYER "'; echo status $?; sleep 60");
  ASSERT_TRUE(pane.wait_for_text("status")) << pane.text();
  const std::string text = pane.text();
  EXPECT_NE(text.find("no display"), std::string::npos) << text;
  EXPECT_NE(text.find("varnok64k-term plays the show in this terminal"), std::string::npos) << text;
  EXPECT_NE(text.find("status 2"), std::string::npos) << text;
}

}  // namespace
