// SPDX-License-Identifier: GPL-3.0-or-later
// The player under a real window manager (openbox) on virtual screens of common laptop sizes:
// the window manager tells the frame's size only after the window shows, and the window is
// fitted again then, so that the window with its frame lies inside the work area; a --scale too
// large for it, with or without the frame, becomes the largest that fits, with one line that says
// so. A double-click on the picture makes the window fullscreen, and another leaves it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::Process;

// The numbers after "=" in xprop's answer, e.g. "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 720".
std::vector<long> Numbers(const std::string& xprop) {
  std::vector<long> out;
  const std::size_t eq = xprop.find('=');
  if (eq == std::string::npos) return out;
  std::istringstream in(xprop.substr(eq + 1));
  for (std::string n; std::getline(in, n, ',');) out.push_back(std::stol(n));
  return out;
}

struct Box {
  long left, top, right, bottom;
};

struct Screen {
  const char* size;
  std::vector<std::string> options;
  const char* note;  // on standard error; empty: nothing
  int scale = 0;     // of the window fitted: 320 x 240 times this; 0: any 4:3 size
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.size; }

// A virtual screen with openbox on it, and the player's window shown there.
class Desktop {
 public:
  // Fails the test (fatally) when the screen, the window manager or the window does not come.
  void open(const std::string& name, const char* size, const std::vector<std::string>& options) {
    dir_ = fs::temp_directory_path() / ("varnok-wm-" + std::to_string(getpid()) + "-" + name);
    screen_.start(dir_, size);
    ASSERT_FALSE(screen_.display().empty()) << screen_.log();
    fs::create_directories(dir_ / "openbox");
    wm_ = std::make_unique<Process>(std::vector<std::string>{testing_support::path_of("openbox"), "--sm-disable"},
                                    screen_.environment(), dir_ / "openbox");
    ASSERT_TRUE(wm_->started());
    // The window manager is there once it names itself on the root window.
    for (const auto until = Clock::now() + 20s;
         Clock::now() < until &&
         tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") == std::string::npos;)
      std::this_thread::sleep_for(50ms);
    fs::create_directories(dir_ / "player");
    std::vector<std::string> argv{VARNOK_PLAYER};
    argv.insert(argv.end(), options.begin(), options.end());
    player_ = std::make_unique<Process>(argv, screen_.environment(), dir_ / "player");
    window_ = screen_.wait_for_window(*player_, dir_);
    ASSERT_FALSE(window_.empty()) << player_->err();
  }
  ~Desktop() {
    if (wm_) {
      wm_->signal(SIGTERM);
      wm_->wait(10s);
    }
    screen_.stop();
  }
  std::string tool(const std::vector<std::string>& argv) const { return screen_.tool(argv, dir_); }
  Process& player() { return *player_; }
  const std::string& window() const { return window_; }

  static bool missing_tools() {
    return !testing_support::VirtualScreen::missing_tools().empty() || !testing_support::on_path("openbox") ||
           !testing_support::on_path("xprop");
  }

 private:
  fs::path dir_;
  testing_support::VirtualScreen screen_;
  std::unique_ptr<Process> wm_, player_;
  std::string window_;
};

class PlayerWindowManager : public ::testing::TestWithParam<Screen> {};

TEST_P(PlayerWindowManager, TheWindowAndItsFrameFitTheWorkArea) {
  if (Desktop::missing_tools()) GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed";
  const Screen& param = GetParam();
  Desktop desktop;
  desktop.open(param.size + std::to_string(param.options.size()), param.size, param.options);
  if (HasFatalFailure()) return;
  Process& player = desktop.player();
  const std::string& window = desktop.window();
  const auto tool = [&](const std::vector<std::string>& argv) { return desktop.tool(argv); };

  const std::vector<long> area = Numbers(tool({"xprop", "-root", "_NET_WORKAREA"}));
  ASSERT_GE(area.size(), 4u);
  const Box work{area[0], area[1], area[0] + area[2], area[1] + area[3]};
  // Until the frame is known and the window fitted to it, or 10 s.
  Box outer{};
  long width = 0, height = 0;
  bool inside = false, framed = false;
  for (const auto until = Clock::now() + 10s; Clock::now() < until && !inside; std::this_thread::sleep_for(100ms)) {
    const std::vector<long> frame = Numbers(tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}));
    const std::string geometry = tool({"xwininfo", "-id", window});
    const auto value = [&](const char* key) {
      const std::size_t at = geometry.find(key);
      return at == std::string::npos ? -1L : std::stol(geometry.substr(at + std::string(key).size()));
    };
    const long x = value("Absolute upper-left X:"), y = value("Absolute upper-left Y:");
    const long w = value("Width:"), h = value("Height:");
    framed = frame.size() == 4 && frame[2] > 0;
    if (!framed || w <= 0 || h <= 0) continue;
    outer = {x - frame[0], y - frame[2], x + w + frame[1], y + h + frame[3]};
    width = w;
    height = h;
    inside =
        outer.left >= work.left && outer.top >= work.top && outer.right <= work.right && outer.bottom <= work.bottom;
  }
  EXPECT_TRUE(framed) << "openbox gave the window no frame";
  EXPECT_TRUE(inside) << param.size << ": window and frame at (" << outer.left << ", " << outer.top << ") to ("
                      << outer.right << ", " << outer.bottom << "), work area to (" << work.right << ", " << work.bottom
                      << ")";
  if (param.scale > 0) {
    EXPECT_EQ(width, 320 * param.scale);
    EXPECT_EQ(height, 240 * param.scale);
  }
  player.signal(SIGTERM);
  EXPECT_EQ(player.wait(20s), 0) << player.err();
  EXPECT_EQ(player.err(), param.note);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlayerWindowManager,
    ::testing::Values(Screen{"1280x720", {}, ""}, Screen{"1024x768", {}, ""},
                      Screen{"1024x768",
                             {"--scale", "16"},
                             "varnok64k: --scale 16 does not fit the screen; the window is of scale 3\n",
                             3},
                      // 960 x 720 fills the screen's height, and the frame is more.
                      Screen{"1280x720",
                             {"--scale", "3"},
                             "varnok64k: --scale 3 does not fit the screen with the window's frame; the window is of "
                             "scale 2\n",
                             2}),
    [](const ::testing::TestParamInfo<Screen>& screen) {
      return std::string(screen.param.size) + (screen.param.options.empty() ? "" : "Scale" + screen.param.options[1]);
    });

TEST(PlayerWindowManagerMouse, ADoubleClickOnThePictureIsFullscreenAndAnotherLeavesIt) {
  if (Desktop::missing_tools()) GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed";
  Desktop desktop;
  desktop.open("double-click", "1024x768", {"--scale", "2"});
  if (HasFatalFailure()) return;
  // Two clicks 200 ms apart, as a hand gives them. openbox takes each press on a window first,
  // to focus and raise it, and then hands it on; under load it now and then never handed on a
  // second press sent at once after the first. SDL counts a double-click within 500 ms by its
  // own clock: 300 ms are left for a loaded player to see the second press later than the first.
  const auto double_click = [&](const char* x, const char* y) {
    desktop.tool({"xdotool", "mousemove", "--window", desktop.window(), x, y});
    desktop.tool({"xdotool", "click", "--repeat", "2", "--delay", "200", "1"});
  };
  const auto fullscreen = [&](bool on) {
    for (const auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(100ms))
      if ((desktop.tool({"xprop", "-id", desktop.window(), "_NET_WM_STATE"}).find("_NET_WM_STATE_FULLSCREEN") !=
           std::string::npos) == on)
        return true;
    return false;
  };
  ASSERT_TRUE(fullscreen(false));
  // Once the window manager has framed it and the player has fitted it, it holds still.
  std::string before, now;
  for (const auto until = Clock::now() + 10s; Clock::now() < until && (now.empty() || now != before);
       std::this_thread::sleep_for(200ms)) {
    before = now;
    if (desktop.tool({"xprop", "-id", desktop.window(), "_NET_FRAME_EXTENTS"}).find('=') != std::string::npos)
      now = desktop.tool({"xdotool", "getwindowgeometry", desktop.window()});
  }
  // Focused before, and the focus taken by the player: SDL drops a click that it handles within
  // 10 ms of the focus by its own clock, as a loaded player does one in the same batch of
  // events. Once F12's name comes, the player has handled the focus before it.
  desktop.tool({"xdotool", "windowfocus", "--sync", desktop.window()});
  desktop.tool({"xdotool", "key", "F12"});
  for (const auto until = Clock::now() + 60s; Clock::now() < until && desktop.player().out().empty();)
    std::this_thread::sleep_for(20ms);
  ASSERT_NE(desktop.player().out(), "") << "F12 saved nothing: " << desktop.player().err();
  double_click("320", "200");
  EXPECT_TRUE(fullscreen(true)) << "a double-click did not make the window fullscreen";
  // Clicks within SDL's double-click time of the last would count on (3, 4) from it: the next
  // two come later. A loaded machine only makes the gap longer.
  std::this_thread::sleep_for(1s);
  double_click("500", "300");
  EXPECT_TRUE(fullscreen(false)) << "a second double-click did not leave fullscreen";
  desktop.player().signal(SIGTERM);
  EXPECT_EQ(desktop.player().wait(20s), 0) << desktop.player().err();
}

}  // namespace
