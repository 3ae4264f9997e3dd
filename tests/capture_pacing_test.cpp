// SPDX-License-Identifier: GPL-3.0-or-later
// The frames a video at 60 or 50 fps shows: the players' pacing keeps every one-frame flash of
// the show, each video frame is within one refresh of its frame's time, and once the players'
// queue has filled the frames chosen are theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "apps/varnok64k-capture/options/frame_rate.h"
#include "display/display.h"
#include "pc/frame_copy.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

// Every frame of the show with its picture, a picture equal to the one before shared.
struct Show : pc::Host {
  std::vector<viewer::PacedFrame> frames;
  std::vector<bool> white;
  void frame(const pc::FrameView& v) override {
    auto picture = std::make_shared<const display::Image>(display::render(v));
    if (!frames.empty() && frames.back().picture->rgb == picture->rgb) picture = frames.back().picture;
    frames.push_back({std::make_shared<const pc::FrameCopy>(v), picture});
    white.push_back(std::all_of(v.dac, v.dac + pc::kDacBytes, [](std::uint8_t c) { return c == 63; }));
  }
};

const Show& show() {
  static const Show played = [] {
    Show s;
    pc::run(s, scene64k::main);
    return s;
  }();
  return played;
}

// Frames shown for one retrace only with a white palette between two that are not white.
std::vector<std::uint64_t> one_frame_flashes() {
  const std::vector<bool>& white = show().white;
  std::vector<std::uint64_t> out;
  for (std::size_t n = 1; n + 1 < white.size(); ++n)
    if (white[n] && !white[n - 1] && !white[n + 1]) out.push_back(n);
  return out;
}

// What the players present at each refresh of a screen at hz whose refreshes fall at `phase`
// (in dot clocks x hz) past a whole number of refreshes from the show's start, while frame i
// arrives at (i + 1) retraces, a refresh first at the same time; kNone before the first frame.
constexpr std::uint64_t kNone = ~std::uint64_t{0};
std::vector<std::uint64_t> players_choice(std::uint64_t hz, std::uint64_t phase) {
  viewer::Pacer pacer;
  std::vector<std::uint64_t> presented;
  const auto refresh = [&] {
    pacer.refresh();
    presented.push_back(pacer.shown().picture ? pacer.shown().number() : kNone);
  };
  for (std::uint64_t i = 0; i < show().frames.size(); ++i) {
    while (phase + presented.size() * pc::kTicksPerSecond <= (i + 1) * pc::kTicksPerRetrace * hz) refresh();
    pacer.arrived(show().frames[i]);
  }
  while (pacer.waiting()) refresh();
  return presented;
}

TEST(CapturePacing, AVideoAtSixtyOrFiftyShowsWhatThePlayersShowAndEveryFlash) {
  const std::vector<std::uint64_t> flashes = one_frame_flashes();
  ASSERT_EQ(flashes.size(), 45u);
  const std::uint64_t frames = show().frames.size();
  for (const std::uint64_t hz : {60, 50}) {
    capture::PacedRate rate(static_cast<int>(hz));
    std::vector<capture::PacedRate::Shown> video;
    for (const viewer::PacedFrame& f : show().frames) rate.arrived(f, video);
    rate.end(video);
    // A flash's picture is in the video: its own frame, or one that looks the same (one picture).
    std::set<const display::Image*> in_video;
    for (const auto& v : video) in_video.insert(v.picture.get());
    for (std::uint64_t n : flashes)
      EXPECT_EQ(in_video.count(show().frames[n].picture.get()), 1u) << "flash at frame " << n << " at " << hz << " Hz";
    // Video frame k is at k / hz, frame n at n retraces: within one refresh, in dot clocks x hz.
    std::int64_t worst = 0;
    for (std::size_t k = 0; k < video.size(); ++k) {
      const auto off = static_cast<std::int64_t>(k * pc::kTicksPerSecond) -
                       static_cast<std::int64_t>(video[k].number * pc::kTicksPerRetrace * hz);
      worst = std::max(worst, std::abs(off));
      ASSERT_LE(std::abs(off), pc::kTicksPerSecond) << "video frame " << k << " shows frame " << video[k].number;
    }
    // As long as the show, to the refresh.
    const double seconds = static_cast<double>(frames * pc::kTicksPerRetrace) / pc::kTicksPerSecond;
    EXPECT_NEAR(static_cast<double>(video.size()), seconds * static_cast<double>(hz), 1.0) << hz << " Hz";
    // Once the players' queue has filled, within their first second, the choice is theirs on a
    // screen of the same phase: the video's first refresh is their refresh `skipped`.
    const auto lead = static_cast<std::uint64_t>(rate.lead());
    const std::vector<std::uint64_t> players = players_choice(hz, lead % pc::kTicksPerSecond);
    const std::size_t skipped = lead / pc::kTicksPerSecond;
    std::size_t first_different = 0;
    for (std::size_t k = 0; k < video.size(); ++k)
      if (k + skipped >= players.size() || players[k + skipped] != video[k].number) first_different = k + 1;
    EXPECT_LE(first_different, hz) << hz << " Hz: the choice differs from the players' at video frame "
                                   << first_different - 1;
    std::printf(
        "%llu Hz: %zu video frames, all %zu flashes, worst offset %.2f ms, the players' choice from frame %zu\n",
        static_cast<unsigned long long>(hz), video.size(), flashes.size(),
        1000.0 * static_cast<double>(worst) / static_cast<double>(pc::kTicksPerSecond * hz), first_different);
  }
}

}  // namespace
