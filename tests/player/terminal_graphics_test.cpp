// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal player's pictures as an xterm shows them, on a virtual X screen: sixels against
// the native frame scaled to the same cells, and symbols cell by cell against the frame's averages.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <thread>

#include "apps/varnok64k-term/layout.h"
#include "display/display.h"
#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::Screenshot;
using testing_support::VirtualScreen;

constexpr int kCols = 100, kRows = 40;
// A still of the fractal in its palette: broad areas and fine edges.
constexpr std::uint64_t kFrame = 7000;
// Mean grey difference, of 255: the two scalers' edges (chafa's and display's) come to about 5;
// the frame a second later, its palette turned on, to about 70.
constexpr double kBound = 8.0;

double grey(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// The frame as the VGA shows it.
display::Image native_frame(std::uint64_t number) {
  const auto& run = testing_support::cached_capture({}, std::to_string(number));
  const auto& dumped = run.dumped(number);
  std::array<std::uint8_t, pc::kDacBytes> dac{};
  for (int i = 0; i < pc::kDacBytes; ++i) dac[i] = static_cast<std::uint8_t>(dumped.dac[i]);
  pc::FrameView view{
      number, 0, static_cast<std::uint8_t>(dumped.mode), dumped.bytes.data(), dumped.bytes.data(), dac.data(), 1,
      1,      ""};
  return display::render(view);
}

class TerminalPlayerGraphics : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    screen_ = new VirtualScreen;
    screen_->start(testing_support::make_temp_dir() / "x");
  }
  static void TearDownTestSuite() {
    screen_->stop();
    delete screen_;
  }
  void SetUp() override {
    if (screen_->display().empty() || !testing_support::on_path("xterm") || !testing_support::on_path("import"))
      GTEST_SKIP() << "needs Xvfb, xterm and ImageMagick's import";
    dir_ = testing_support::make_temp_dir();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // xterm as a VT340 with 256 colour registers, no border, the player paused at kFrame.
  std::unique_ptr<Process> start_xterm(const std::string& graphics) {
    auto env = screen_->environment();
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    return std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-b", "0",
                                 "-geometry", std::to_string(kCols) + "x" + std::to_string(kRows), "-e",
                                 VARNOK_TERM_PLAYER, "--graphics", graphics, "--colours", "24bit", "--start",
                                 std::to_string(kFrame), "--paused"},
        env, dir_);
  }

  // The xterm window's size in pixels, once it is mapped.
  bool window_size(int& width, int& height) {
    for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
      const std::string id = screen_->tool({"xdotool", "search", "--onlyvisible", "--class", "xterm"}, dir_);
      if (!id.empty()) {
        std::istringstream in(
            screen_->tool({"xdotool", "getwindowgeometry", "--shell", id.substr(0, id.find('\n'))}, dir_));
        for (std::string line; std::getline(in, line);) {
          if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
          if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
        }
        return width > 0 && height > 0;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // The mean difference of grey between screen and picture, over blocks of bw x bh pixels of
  // the area (1 x 1: pixel by pixel).
  static double difference(const Screenshot& shot, const display::Image& picture, int x0, int y0, int bw, int bh) {
    double sum = 0;
    int blocks = 0;
    for (int by = 0; by + bh <= picture.height; by += bh) {
      for (int bx = 0; bx + bw <= picture.width; bx += bw) {
        double a = 0, b = 0;
        for (int y = by; y < by + bh; ++y) {
          for (int x = bx; x < bx + bw; ++x) {
            const auto s = shot.at(x0 + x, y0 + y);
            a += grey(s.r, s.g, s.b);
            const std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            b += grey(p[0], p[1], p[2]);
          }
        }
        sum += std::abs(a - b) / (bw * bh);
        ++blocks;
      }
    }
    return sum / blocks;
  }

  // Waits until the picture on screen is within `bound` of the expected one; the difference last seen.
  double settle(bool cell_blocks, double bound) {
    int width = 0, height = 0;
    if (!window_size(width, height)) return 1e9;
    const terminal::Area area = terminal::picture_area({kCols, kRows, width, height}, 1);
    auto scaled = [&](std::uint64_t frame) {
      return display::scale_4_3(native_frame(frame), area.cols * area.cell_width, area.rows * area.cell_height);
    };
    const display::Image expected = scaled(kFrame);
    const int bw = cell_blocks ? area.cell_width : 1, bh = cell_blocks ? area.cell_height : 1;
    // The bound tells the frame from the one a second later, its palette turned on.
    Screenshot later;
    later.width = expected.width;
    later.height = expected.height;
    const display::Image other = scaled(kFrame + 70);
    later.bytes.assign(other.rgb.begin(), other.rgb.end());
    const double apart = difference(later, expected, 0, 0, bw, bh);
    EXPECT_GT(apart, 2 * bound) << "mean grey difference to the frame a second later";
    double seen = 1e9;
    for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
      const Screenshot shot = screen_->screenshot(dir_);
      if (shot.width >= width && shot.height >= height) {
        seen = difference(shot, expected, (area.col - 1) * area.cell_width, (area.row - 1) * area.cell_height, bw, bh);
        if (seen <= bound) break;
      }
      std::this_thread::sleep_for(100ms);
    }
    return seen;
  }

  fs::path dir_;
  static VirtualScreen* screen_;
};

VirtualScreen* TerminalPlayerGraphics::screen_ = nullptr;

// Sixels pixel by pixel; symbols by the cell, whose colours stand for the block's average.
TEST_F(TerminalPlayerGraphics, PausedPictureIsTheFrameScaled) {
  struct Kind {
    const char* graphics;
    bool per_cell;
  } kinds[] = {{"sixels", false}, {"symbols", true}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.graphics);
    auto xterm = start_xterm(kind.graphics);
    ASSERT_TRUE(xterm->started());
    EXPECT_LE(settle(kind.per_cell, kBound), kBound) << "mean grey difference";
    xterm->signal(SIGTERM);
    EXPECT_TRUE(xterm->wait(10s));
  }
}

}  // namespace
