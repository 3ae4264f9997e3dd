// SPDX-License-Identifier: GPL-3.0-or-later
// The window's frame pacing on a screen slower than the VGA: over the whole show, presented at
// 60 Hz from several starting phases, every one-frame white flash reaches the screen.
#include "apps/varnok64k/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "display/display.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

// The show's frames as they arrive, each to screens that refresh at 60 Hz from phases of their
// own, paced as the player paces them.
class SixtyHertzScreens : public pc::Host {
 public:
  static constexpr int kScreens = 4;

  struct Screen {
    double phase_s = 0;
    std::uint64_t refreshes = 0;
    player::Pacer pacer;
    std::vector<bool> presented;
  };

  SixtyHertzScreens() {
    for (int i = 0; i < kScreens; ++i) screens_[i].phase_s = i / (60.0 * kScreens);
  }

  void frame(const pc::FrameView& view) override {
    const double t = static_cast<double>(view.time) / pc::kTicksPerSecond;
    auto picture = std::make_shared<const display::Image>(display::render(view));
    for (Screen& s : screens_) {
      for (; s.phase_s + static_cast<double>(s.refreshes) / 60 < t; ++s.refreshes) {
        std::uint64_t number = 0;
        if (s.pacer.refresh(number) || s.pacer.shown()) {
          if (s.presented.size() <= number) s.presented.resize(number + 1);
          s.presented[number] = true;
        }
      }
      s.pacer.arrived(view.number, picture);
    }
    white_.push_back(std::all_of(view.dac, view.dac + pc::kDacBytes, [](std::uint8_t v) { return v == 63; }));
  }

  const std::array<Screen, kScreens>& screens() const { return screens_; }
  // Frames shown for one retrace only with a white palette between two that are not white.
  std::vector<std::uint64_t> flashes() const {
    std::vector<std::uint64_t> out;
    for (std::size_t n = 1; n + 1 < white_.size(); ++n)
      if (white_[n] && !white_[n - 1] && !white_[n + 1]) out.push_back(n);
    return out;
  }

 private:
  std::array<Screen, kScreens> screens_;
  std::vector<bool> white_;
};

TEST(FramePacingTest, EveryOneFrameFlashIsPresentedAtSixtyHertz) {
  SixtyHertzScreens host;
  ASSERT_EQ(pc::run(host, scene64k::main).status, 0);
  const std::vector<std::uint64_t> flashes = host.flashes();
  ASSERT_EQ(flashes.size(), 45u);
  for (const auto& screen : host.screens()) {
    int presented = 0;
    for (std::uint64_t n : flashes) {
      const bool shown = n < screen.presented.size() && screen.presented[n];
      presented += shown;
      EXPECT_TRUE(shown) << "flash at frame " << n << " lost, refresh phase " << screen.phase_s * 1000 << " ms";
    }
    std::printf("refresh phase %.2f ms: %d of %zu one-frame flashes presented, %llu refreshes\n", screen.phase_s * 1000,
                presented, flashes.size(), static_cast<unsigned long long>(screen.refreshes));
  }
}

TEST(FramePacingTest, DifferenceCountsEveryByteAndSizesApartAreFarthest) {
  const display::Image a{2, 1, {0, 0, 0, 10, 20, 30}}, b{2, 1, {0, 0, 0, 13, 17, 30}}, c{1, 2, {0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(player::difference(a, a), 0u);
  EXPECT_EQ(player::difference(a, b), 6u);
  EXPECT_EQ(player::difference(a, c), UINT64_MAX);
}

TEST(FramePacingTest, APictureLikeTheShownOneIsNotPresentedAgain) {
  player::Pacer pacer;
  const auto dark = std::make_shared<const display::Image>(display::Image{1, 1, {0, 0, 0}});
  const auto dark_again = std::make_shared<const display::Image>(*dark);
  std::uint64_t number = 9;
  EXPECT_EQ(pacer.refresh(number), nullptr) << "nothing waits";
  pacer.arrived(0, dark);
  EXPECT_EQ(pacer.refresh(number), dark);
  EXPECT_EQ(number, 0u);
  pacer.arrived(1, dark);
  pacer.arrived(2, dark_again);
  EXPECT_EQ(pacer.refresh(number), nullptr);
  EXPECT_EQ(pacer.refresh(number), nullptr);
  EXPECT_EQ(number, 2u) << "the frame on screen is still the newest";
}

}  // namespace
