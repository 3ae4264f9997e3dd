// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's controls of the window player on a virtual X screen, driven by xdotool: pause,
// frame steps, seeks, restart and quit, a click and a drag on the control bar's timeline, each
// picture checked against the capture tool's PNG of the same frame; the on-screen line and the
// bar never in an F12 picture; the statuses of a closing line that cannot be written and of a
// display that stops answering; the command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/display.h"
#include "scene64k/kept_state.h"
#include "tests/support/png.h"
#include "tests/support/show_facts.h"
#include "tests/support/x_screen.h"
#include "viewer/control_bar.h"
#include "viewer/timeline.h"
#include "viewer/viewing.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::Process;
using testing_support::read_file;
using testing_support::scene_start;
// Ctrl+Right: 10 s of the VGA's frames.
constexpr long long kTenSeconds = testing_support::kSeekStepFrames;

class PlayerControlsTest : public ::testing::Test {
 protected:
  static fs::path Dir() { return fs::temp_directory_path() / ("varnok-controls-" + std::to_string(getpid())); }
  static void SetUpTestSuite() { screen_.start(Dir()); }
  static void TearDownTestSuite() { screen_.stop(); }

  void SetUp() override {
    if (!testing_support::on_path("Xvfb") || !testing_support::on_path("xdotool") ||
        !testing_support::on_path("import"))
      GTEST_SKIP() << "Xvfb, xdotool or imagemagick is not installed";
    ASSERT_FALSE(screen_.display().empty()) << "Xvfb did not start: " << screen_.log();
    run_dir_ = Dir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(run_dir_ / "shots");
  }

  std::string tool(const std::vector<std::string>& argv) const { return screen_.tool(argv, run_dir_); }

  // The player with these options, its window shown and focused; with VARNOK64K_STATS, its
  // figures (the show's key among them) on standard error at the end.
  std::unique_ptr<Process> start(std::vector<std::string> args, bool stats = false) {
    args.insert(args.begin(), {VARNOK_PLAYER, "--screenshots", (run_dir_ / "shots").string()});
    std::vector<std::string> env = screen_.environment();
    if (stats) env.push_back("VARNOK64K_STATS=1");
    auto player = std::make_unique<Process>(args, env, run_dir_);
    EXPECT_TRUE(player->started());
    window_ = screen_.wait_for_window(*player, run_dir_);
    EXPECT_FALSE(window_.empty()) << player->err();
    tool({"xdotool", "windowfocus", "--sync", window_});
    return player;
  }

  void key(const std::string& k) const { tool({"xdotool", "key", "--clearmodifiers", k}); }

  // F12, then the frame number of the picture it saved (or -1), read from the name printed.
  // F12 waits in the player for a picture (a seek may still run); it is pressed again only when
  // the key seems lost, long after it: a loaded machine takes seconds to save a big PNG, and a
  // second press then is a second picture and a second line on the screen.
  long long screenshot_frame(Process& player) {
    const std::size_t before = player.out().size();
    auto again = Clock::now();
    for (const auto until = Clock::now() + 60s; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
      if (Clock::now() >= again) {
        key("F12");
        again = Clock::now() + 20s;
      }
      const std::string out = player.out();
      const std::size_t end = out.find('\n', before);
      if (end == std::string::npos) continue;
      last_shot_ = run_dir_ / "shots" / out.substr(before, end - before);
      return std::stoll(out.substr(before + std::string("varnok64k-").size(), 6));
    }
    return -1;
  }

  // The frame a paused player holds: F12 until two pictures agree, for a show behind its clock (a
  // loaded machine) may still hand over the frames it owed after the pause.
  long long paused_frame(Process& player) {
    long long frame = screenshot_frame(player);
    for (int tries = 0; tries < 10; ++tries) {
      const long long again = screenshot_frame(player);
      if (again == frame) break;
      frame = again;
    }
    return frame;
  }

  // The capture tool's PNG of that frame, at the size of the player's last F12 picture; with the
  // show's key from `key` on, when given.
  fs::path captured(long long frame, int width, std::optional<long long> key = std::nullopt) const {
    std::string folder = "capture-" + std::to_string(frame);
    if (key) folder.append("-").append(std::to_string(*key));
    const fs::path dir = run_dir_ / folder;
    fs::create_directories(dir);
    const std::string scale = width == 1280 ? "4" : "2";
    std::vector<std::string> args = {VARNOK_CAPTURE,        "--png",    dir.string(), "--frames",
                                     std::to_string(frame), "--aspect", "--scale",    scale};
    if (key) args.insert(args.end(), {"--key-at-frame", std::to_string(*key)});
    Process capture(args, testing_support::environment_without_display(), dir);
    EXPECT_EQ(capture.wait(60s), 0) << capture.err();
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", frame);
    return dir / name;
  }

  // The last F12 picture (or the one named) equals the capture tool's PNG of the same frame.
  void expect_shot_is_frame(long long frame, std::optional<long long> key = std::nullopt,
                            const fs::path& named = {}) const {
    const fs::path path = named.empty() ? last_shot_ : named;
    const auto shot = testing_support::read_png(path.string());
    ASSERT_TRUE(shot) << path;
    const auto capture = testing_support::read_png(captured(frame, shot->width, key).string());
    EXPECT_TRUE(capture && shot->rgb == capture->rgb) << path << " is not the capture's frame " << frame;
  }

  // The window's place on the screen, its picture's in the window, and the control bar as the
  // window lays it out over the picture, its marks from the show.
  struct OnScreen {
    int x, y;
    display::Rect area;
    viewer::ControlBar bar;
  };
  OnScreen on_screen() const {
    std::istringstream geometry(tool({"xdotool", "getwindowgeometry", "--shell", window_}));
    std::map<std::string, int> at;
    for (std::string line; std::getline(geometry, line);)
      if (const std::size_t eq = line.find('='); eq != std::string::npos)
        at[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    const display::Rect area = display::letterbox_4_3(at["WIDTH"], at["HEIGHT"]);
    viewer::KeptShow<scene64k::KeptState> show(scene64k::run_keeping, scene64k::run_from);
    return {at["X"], at["Y"], area, viewer::ControlBar(area.w, std::max(1, area.h / 480), viewer::timeline_of(show))};
  }
  // The pointer to a point of the picture.
  void point_at(const OnScreen& s, int x, int y) const {
    tool({"xdotool", "mousemove", "--window", window_, std::to_string(s.area.x + x), std::to_string(s.area.y + y)});
  }

  static inline testing_support::VirtualScreen screen_;
  fs::path run_dir_, last_shot_;
  std::string window_;
};

TEST_F(PlayerControlsTest, PauseHoldsThePictureAndTheClock) {
  // Apagado starts 2.4 s before the show's end.
  auto player = start({"--start", "Apagado", "--quit-at-end"});
  key("Pause");
  EXPECT_GE(screenshot_frame(*player), static_cast<long long>(scene_start("Apagado")));
  const auto named = Clock::now();
  // F12's line fades out within 2.5 s of its name; the bar is held while paused. Once the screen
  // has not changed for 3 s, longer than anything timed on it, nothing may move after. (Two
  // screens a second apart could agree while a loaded player had not drawn the fade yet.)
  auto still = screen_.screenshot(run_dir_);
  auto since = Clock::now();
  for (const auto until = Clock::now() + 60s; Clock::now() < until;) {
    if (Clock::now() - since >= 3s && Clock::now() - named >= 2500ms) break;
    std::this_thread::sleep_for(250ms);
    auto now = screen_.screenshot(run_dir_);
    if (now.bytes != still.bytes) {
      still = std::move(now);
      since = Clock::now();
    }
  }
  ASSERT_GT(still.width, 0);
  ASSERT_GE(Clock::now() - since, 3s) << "the picture kept moving while paused";
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(screen_.screenshot(run_dir_).bytes == still.bytes) << "the picture moved while paused";
  EXPECT_FALSE(player->wait(0ms).has_value()) << "the show ran on while paused: " << player->err();
  key("Pause");
  EXPECT_EQ(player->wait(60s), 0) << player->err();
  // The F12 pictures' names (a slow machine may have taken F12 twice), then the closing line.
  const std::string out = player->out();
  const std::string closing = testing_support::kClosingLine;
  const std::size_t names = out.size() >= closing.size() ? out.size() - closing.size() : 0;
  EXPECT_EQ(out.substr(names), closing) << out;
  std::istringstream lines(out.substr(0, names));
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("varnok64k-", 0), 0u) << line;
}

TEST_F(PlayerControlsTest, AfterAStallF12SavesTheCapturesFrameOfItsName) {
  auto player = start({});
  // Playing, with a picture on screen (F12 saves one only then).
  ASSERT_GE(screenshot_frame(*player), 0) << player->err();
  // Stopped for 3 s, as a loaded machine stops it for shorter spells: the retraces it missed are
  // skipped, and the frames after them keep the capture tool's numbers.
  player->signal(SIGSTOP);
  std::this_thread::sleep_for(3s);
  player->signal(SIGCONT);
  std::this_thread::sleep_for(500ms);
  key("ctrl+space");
  const long long frame = screenshot_frame(*player);
  ASSERT_GT(frame, 0) << player->err();
  expect_shot_is_frame(frame);
  key("ctrl+x");
  EXPECT_EQ(player->wait(20s), 0) << player->err();
}

TEST_F(PlayerControlsTest, FrameStepsShowTheNextAndThePreviousFrame) {
  auto player = start({"--start", "Diamante"});
  key("Pause");
  const long long held = screenshot_frame(*player);
  ASSERT_GE(held, static_cast<long long>(scene_start("Diamante"))) << player->err() << " / " << player->out();
  key("period");
  EXPECT_EQ(screenshot_frame(*player), held + 1);
  expect_shot_is_frame(held + 1);
  // Back is the show run afresh up to the frame before.
  key("comma");
  key("comma");
  EXPECT_EQ(screenshot_frame(*player), held - 1);
  expect_shot_is_frame(held - 1);
  key("ctrl+q");
  EXPECT_EQ(player->wait(20s), 0) << player->err();
}

TEST_F(PlayerControlsTest, SceneSeeksShowEachScenesFirstFrameWithoutTheOnScreenLine) {
  auto player = start({});
  key("Pause");
  EXPECT_GE(screenshot_frame(*player), 0) << "the first picture";
  // Each seek puts its line on the screen for two seconds; the F12 pictures never hold it.
  const long long logo = scene_start("LogoAscii"), cona = scene_start("LaCona");
  key("ctrl+Next");
  EXPECT_EQ(screenshot_frame(*player), logo) << "LogoAscii";
  expect_shot_is_frame(logo);
  key("ctrl+Down");
  EXPECT_EQ(screenshot_frame(*player), cona) << "LaCona";
  expect_shot_is_frame(cona);
  key("ctrl+Prior");
  EXPECT_EQ(screenshot_frame(*player), logo) << "back to LogoAscii";
  expect_shot_is_frame(logo);
  key("ctrl+Right");
  EXPECT_EQ(screenshot_frame(*player), logo + kTenSeconds) << "10 s on";
  expect_shot_is_frame(logo + kTenSeconds);
  key("ctrl+q");
  EXPECT_EQ(player->wait(20s), 0) << player->err();
}

TEST_F(PlayerControlsTest, RestartAfterARushingKeyPlaysTheLoadingScreenAgainAndCtrlQQuits) {
  auto player = start({"--start", "LaCona"});
  key("Return");
  std::this_thread::sleep_for(500ms);
  key("ctrl+r");
  std::this_thread::sleep_for(1s);
  key("Pause");
  const long long frame = screenshot_frame(*player);
  EXPECT_GE(frame, 0);
  EXPECT_LT(frame, static_cast<long long>(scene_start("LogoAscii"))) << "the loading screen";
  expect_shot_is_frame(frame);
  key("Pause");
  std::this_thread::sleep_for(200ms);
  const auto asked = Clock::now();
  key("ctrl+q");
  const std::optional<int> status = player->wait(20s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  // Half a second is the aim; a figure, not a verdict, since a loaded machine may take longer.
  RecordProperty("ctrl_q_to_exit_ms", static_cast<int>(took.count()));
  EXPECT_EQ(status, 0) << player->err();
  EXPECT_EQ(player->out().find("Thanks"), std::string::npos) << "quitting leaves no closing line";
}

TEST_F(PlayerControlsTest, AClosingLineThatCannotBeWrittenIsStatusThree) {
  fs::create_symlink("/dev/full", run_dir_ / "stdout");
  auto player = start({"--start", "Apagado", "--quit-at-end"});
  EXPECT_EQ(player->wait(60s), 3);
  EXPECT_NE(player->err().find("cannot write the closing line"), std::string::npos) << player->err();
}

TEST_F(PlayerControlsTest, SigtermEndsThePlayerWhileTheDisplayDoesNotAnswer) {
  auto player = start({});
  std::this_thread::sleep_for(500ms);
  screen_.freeze(true);
  const auto sent = Clock::now();
  player->signal(SIGTERM);
  const std::optional<int> status = player->wait(20s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  screen_.freeze(false);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the player";
  RecordProperty("sigterm_frozen_display_to_exit_ms", static_cast<int>(took.count()));
  EXPECT_EQ(*status, 0) << player->err();
}

TEST_F(PlayerControlsTest, AClickOrADragOnTheTimelineLandsOnTheFrameUnderItAndF12LeavesTheBarOut) {
  auto player = start({"--start", "Respects"});
  key("Pause");
  const OnScreen s = on_screen();
  const viewer::ControlBar& bar = s.bar;
  const int y = s.area.h - bar.height() / 2;
  const auto move = [&](int x) { point_at(s, x, y); };

  // A click in FractalRPal, between two frames' knobs or on one: the frame under the pointer.
  const int click = bar.x_of(testing_support::scene_start("FractalRPal") + 300);
  move(click);
  tool({"xdotool", "click", "1"});
  EXPECT_EQ(screenshot_frame(*player), static_cast<long long>(bar.frame_at(click)));
  // Paused, the bar stays; F12 saved the show's own frame without it.
  expect_shot_is_frame(static_cast<long long>(bar.frame_at(click)));
  const testing_support::Screenshot screen = screen_.screenshot(run_dir_);
  ASSERT_GT(screen.width, 0);
  EXPECT_EQ(screen.at(s.x + s.area.x + click, s.y + s.area.y + y - 5), (testing_support::Rgb{255, 255, 255}))
      << "the knob is not on screen where the frame is";

  // A drag from there back into Diamante lands where the button is let go.
  const int to = bar.x_of(testing_support::scene_start("Diamante") + 100) + 1;
  tool({"xdotool", "mousedown", "1"});
  for (int x = click; x > to; x -= (click - to) / 8) move(x);
  move(to);
  tool({"xdotool", "mouseup", "1"});
  EXPECT_EQ(screenshot_frame(*player), static_cast<long long>(bar.frame_at(to)));
  expect_shot_is_frame(static_cast<long long>(bar.frame_at(to)));
}

TEST_F(PlayerControlsTest, TheBarShowsWhenThePointerMovesAndHidesNoSoonerThanTwoSecondsLater) {
  // The loading screen is black at its foot for 13 s.
  auto player = start({});
  const OnScreen s = on_screen();
  const int k = s.bar.scale();
  // A pixel of the pause button's first bar.
  const auto button = [&] {
    const testing_support::Screenshot screen = screen_.screenshot(run_dir_);
    return screen.width > 0 ? screen.at(s.x + s.area.x + 9 * k, s.y + s.area.y + s.area.h - s.bar.height() + 12 * k)
                            : testing_support::Rgb{-1, -1, -1};
  };
  const testing_support::Rgb white{255, 255, 255}, black{0, 0, 0};
  // Whether `button` gives `colour` within a deadline a loaded machine keeps.
  const auto wait_for = [&](testing_support::Rgb colour) {
    for (const auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(50ms))
      if (button() == colour) return true;
    return false;
  };
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(wait_for(black)) << "round " << round << ": the bar shows before the pointer moves";
    const auto moved = Clock::now();
    // Two points: the pointer may already stand on the first, and then does not move.
    point_at(s, s.area.w / 2 + round * 10, s.area.h / 2);
    point_at(s, s.area.w / 2 + round * 10 + 1, s.area.h / 2);
    EXPECT_TRUE(wait_for(white)) << "round " << round << ": the bar does not show";
    EXPECT_TRUE(wait_for(black)) << "round " << round << ": the bar stays";
    // Seen gone after it went, and it went 2 s after the move reached the player: never sooner.
    EXPECT_GE(Clock::now() - moved, 2s) << "round " << round << ": the bar hid early";
  }
}

TEST_F(PlayerControlsTest, AClickOnThePicturePausesAndPlaysAndADoubleClickLeavesThatAsItWas) {
  auto player = start({"--start", "Respects"});
  const OnScreen s = on_screen();
  point_at(s, s.area.w / 2, s.area.h / 3);
  // Whether the show goes on between two F12 pictures a second apart.
  const auto playing = [&] {
    const long long first = screenshot_frame(*player);
    std::this_thread::sleep_for(1s);
    return screenshot_frame(*player) != first;
  };
  // SDL drops a click that it handles within 10 ms of the focus by its own clock, as a loaded
  // player does one in the same batch of events; once F12's name comes, the focus was handled.
  ASSERT_GE(screenshot_frame(*player), 0) << player->err();
  tool({"xdotool", "click", "1"});
  EXPECT_FALSE(playing()) << "a click did not pause";
  tool({"xdotool", "click", "1"});
  EXPECT_TRUE(playing()) << "a second click did not play";
  // A double-click gives back the pause its first click took (a window manager's test sees it
  // make the window fullscreen).
  // Both clicks at once: the player's own clock (SDL's double-click time) decides, not a sleep.
  tool({"xdotool", "click", "--repeat", "2", "--delay", "0", "1"});
  EXPECT_TRUE(playing()) << "a double-click left the show paused";
}

TEST_F(PlayerControlsTest, TheWheelSeeksFiveSecondsOnAndBack) {
  auto player = start({"--start", "Respects", "--paused"});
  const OnScreen s = on_screen();
  point_at(s, s.area.w / 2, s.area.h / 3);
  const long long first = screenshot_frame(*player);
  tool({"xdotool", "click", "4"});  // the wheel away from the viewer: on
  EXPECT_EQ(screenshot_frame(*player), first + viewer::kShortSeekFrames);
  tool({"xdotool", "click", "5"});
  tool({"xdotool", "click", "5"});
  EXPECT_EQ(screenshot_frame(*player), first - viewer::kShortSeekFrames);
}

struct CommandLine {
  std::vector<std::string> args;
  int status;
  const char* out;  // found in standard output
  const char* err;  // found in standard error, one line
};

TEST(PlayerCommandLineTest, HelpVersionAndRefusalsNeedNoDisplay) {
  const fs::path dir = fs::temp_directory_path() / ("varnok-command-line-" + std::to_string(getpid()));
  const CommandLine cases[] = {
      {{"--help"}, 0, "--start WHERE", ""},
      {{"--version"}, 0, "varnok64k 1.", ""},
      {{"--help", "bogus"}, 0, "usage: varnok64k", ""},
      {{"bogus"}, 2, "", "unexpected argument 'bogus'; see --help"},
      {{"--fullscreen", "--verbose"}, 2, "", "unknown option --verbose; see --help"},
      {{"--scale", "2", "--scale", "3"}, 2, "", "--scale: given twice"},
      {{"--fullscreen", "--fullscreen"}, 2, "", "--fullscreen: given twice"},
      {{"--scale", "0"}, 2, "", "--scale takes a whole number from 1 to 16"},
      {{"--scale", "17"}, 2, "", "--scale takes"},
      {{"--scale", " 2"}, 2, "", "--scale takes"},
      {{"--start"}, 2, "", "--start needs a value"},
      {{"--start", "Nope"}, 2, "", "no scene 'Nope'; give one of Presentacion, LogoAscii"},
      {{"--start", "99999"}, 2, "", "the show ends at frame"},
      {{"--start", "9:00"}, 2, "", "the show ends at frame"},
      {{"--start", "1:2x"}, 2, "", "a scene's name, a frame number or a time like 1:23.5"},
      {{"--start", "-5"}, 2, "", "a scene's name, a frame number or a time"},
      {{"--start", "9999:9999:9999:9999:9999:0"}, 2, "", "a scene's name, a frame number or a time"},
      {{"--start", "0:99"}, 2, "", "a scene's name, a frame number or a time"},
      {{"--start", ".5s"}, 2, "", "no display to open a window on"},
      {{"--start", "fin"}, 2, "", "no display to open a window on"},
      {{"--gentle-flashes"}, 2, "", "no display to open a window on"},
      {{"--refresh", "fast"}, 2, "", "--refresh takes native or desktop"},
      {{"--screenshots", "/nonexistent/folder"}, 2, "", "is not a folder"},
  };
  for (const CommandLine& c : cases) {
    fs::create_directories(dir);
    std::vector<std::string> argv{VARNOK_PLAYER};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Process player(argv, testing_support::environment_without_display(), dir);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(player.wait(30s), c.status) << what << ": " << player.err();
    EXPECT_NE(player.out().find(c.out), std::string::npos) << what << ": " << player.out();
    const std::string err = player.err();
    EXPECT_NE(err.find(c.err), std::string::npos) << what << ": " << err;
    if (*c.err) {
      EXPECT_EQ(err.find('\n'), err.size() - 1) << what << ": one line: " << err;
    }
    fs::remove_all(dir);
  }
}

TEST(PlayerCommandLineTest, HelpThatCannotBeWrittenIsStatusThree) {
  const fs::path dir = fs::temp_directory_path() / ("varnok-help-full-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::create_symlink("/dev/full", dir / "stdout");
  Process player({VARNOK_PLAYER, "--help"}, testing_support::environment_without_display(), dir);
  EXPECT_EQ(player.wait(30s), 3);
  EXPECT_NE(player.err().find("cannot write the help"), std::string::npos) << player.err();
  fs::remove_all(dir);
}

TEST(PlayerCommandLineTest, NoDisplaySaysWhatItFound) {
  const fs::path dir = fs::temp_directory_path() / ("varnok-no-display-" + std::to_string(getpid()));
  struct Case {
    std::vector<std::string> env;
    const char* says;
  };
  const Case cases[] = {{{}, "DISPLAY is not set"},
                        {{"DISPLAY=:4093"}, "nothing answers at DISPLAY=:4093"},
                        {{"DISPLAY=:4093", "SDL_VIDEODRIVER=nonesuch"}, "SDL_VIDEODRIVER=nonesuch is not available"}};
  for (const Case& c : cases) {
    fs::create_directories(dir);
    std::vector<std::string> env = testing_support::environment_without_display();
    std::erase_if(env, [](const std::string& v) { return v.rfind("SDL_VIDEODRIVER=", 0) == 0; });
    env.insert(env.end(), c.env.begin(), c.env.end());
    Process player({VARNOK_PLAYER}, env, dir);
    EXPECT_EQ(player.wait(30s), 2);
    const std::string err = player.err();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("varnok64k-capture"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    fs::remove_all(dir);
  }
}

// Space while playing pauses: the frame stays, the capture's; q quits with status 0 and, before
// the show's end, no closing line.
TEST_F(PlayerControlsTest, SpaceWhilePlayingPausesOnAFrameThatStaysAndQQuits) {
  auto player = start({"--start", "Respects"});
  ASSERT_GE(screenshot_frame(*player), 0) << player->err();
  key("space");
  // The picture catches up with the newest frame at the next refresh.
  std::this_thread::sleep_for(300ms);
  const long long paused = screenshot_frame(*player);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(screenshot_frame(*player), paused) << "the show ran on after Space";
  expect_shot_is_frame(paused);
  key("q");
  EXPECT_EQ(player->wait(20s), 0) << player->err();
  EXPECT_EQ(player->out().find("Thanks"), std::string::npos);
}

// Enter in LaCona is the show's key: the frames after it are the capture tool's with
// --key-at-frame at the frame it came, the show rushes to its end, and the player stays on the
// closing console until quit, which leaves the closing line.
TEST_F(PlayerControlsTest, EnterIsTheShowsKeyAndThePlayerStaysOnTheClosingConsole) {
  auto player = start({"--start", "LaCona"}, true);
  ASSERT_GE(screenshot_frame(*player), 0) << player->err();
  key("Return");
  std::this_thread::sleep_for(1s);
  key("space");
  std::this_thread::sleep_for(300ms);
  const long long after_key = screenshot_frame(*player);
  const fs::path after_key_shot = last_shot_;
  key("space");
  // With the key the rest of the show takes about 17 s; the player outlives it.
  std::this_thread::sleep_for(30s);
  ASSERT_FALSE(player->wait(0ms).has_value()) << "the player ended with the show: " << player->err();
  EXPECT_GT(screenshot_frame(*player), after_key);
  key("q");
  EXPECT_EQ(player->wait(20s), 0) << player->err();
  const std::string out = player->out();
  const std::string closing = testing_support::kClosingLine;
  ASSERT_GE(out.size(), closing.size());
  EXPECT_EQ(out.substr(out.size() - closing.size()), closing) << "quit on the closing console leaves its line";
  const std::string err = player->err(), said = "the show's key at frame ";
  const std::size_t at = err.find(said);
  ASSERT_NE(at, std::string::npos) << err;
  const long long key_frame = std::stoll(err.substr(at + said.size()));
  EXPECT_GE(key_frame, static_cast<long long>(scene_start("LaCona")));
  EXPECT_LT(key_frame, after_key);
  expect_shot_is_frame(after_key, key_frame, after_key_shot);
}

// A at one frame, A again twenty frames on: for the five seconds after, every frame on screen
// lies between them, and the loop goes round. B is set after steps, which land exactly, for a
// show behind its clock may still hand over frames it owed after the pause itself.
TEST_F(PlayerControlsTest, AnABLoopShowsOnlyTheFramesBetweenAAndB) {
  auto player = start({"--start", "Respects"});
  ASSERT_GE(screenshot_frame(*player), 0) << player->err();
  key("space");
  const long long a = paused_frame(*player);
  key("a");
  for (int step = 0; step < 20; ++step) key("period");
  const long long b = screenshot_frame(*player);
  ASSERT_GE(b, a + 20);
  key("a");
  key("space");
  int rounds = 0;
  long long before = a;
  for (const auto until = Clock::now() + 5s; Clock::now() < until;) {
    const long long frame = screenshot_frame(*player);
    EXPECT_GE(frame, a);
    EXPECT_LE(frame, b);
    rounds += frame < before;
    before = frame;
  }
  EXPECT_GE(rounds, 1) << "the loop did not go round";
  key("q");
  EXPECT_EQ(player->wait(20s), 0) << player->err();
}

}  // namespace
