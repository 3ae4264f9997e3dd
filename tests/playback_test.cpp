// SPDX-License-Identifier: GPL-3.0-or-later
// A real-time host's playback on its own: the show's thread, the end it reports, a stop in the
// middle, and a screenshot saved at a step.
#include "viewer/playback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pc/clock.h"
#include "scene64k/main64k.h"

namespace {

using namespace std::chrono_literals;
using viewer::Clock;

constexpr int kShortShowFrames = 5;

void short_show() {
  // Each turn waits for one retrace, so the show lasts five frames and ends by returning.
  for (int i = 0; i < kShortShowFrames; ++i) pc::wait_retrace();
}

// Steps at a screen's pace until `done` holds; false when it did not within a generous bound.
template <class Done>
bool step_until(viewer::Playback& playback, Done done, std::vector<std::uint64_t>* frames = nullptr) {
  for (const auto until = Clock::now() + 20s; Clock::now() < until; std::this_thread::sleep_for(2ms)) {
    const viewer::Step step = playback.step(Clock::now());
    // Steps may come more often than frames change, so a number is noted only when it differs from
    // the last one; before the first picture there is no frame to ask.
    if (frames && step.shown->frame && (frames->empty() || frames->back() != step.shown->number()))
      frames->push_back(step.shown->number());
    if (done(step)) return true;
  }
  return false;
}

TEST(Playback, TheShowsThreadReportsItsEndAndItsResult) {
  viewer::Playback playback(std::make_unique<viewer::PlainShow>(short_show), false,
                            [](const viewer::PacedFrame&) { return std::string(); });
  ASSERT_EQ(playback.start_at({}), "");
  std::promise<void> ended;
  std::future<void> ended_future = ended.get_future();
  // A promise takes one value, so a second report of the end would throw.
  playback.start([&ended] { ended.set_value(); });
  std::vector<std::uint64_t> frames;
  // wait_for(0s) asks without waiting, so the steps go on while the show runs.
  ASSERT_TRUE(step_until(
      playback, [&](const viewer::Step&) { return ended_future.wait_for(0s) == std::future_status::ready; }, &frames));
  EXPECT_EQ(playback.stop().status, 0);
  EXPECT_GE(playback.stop().time, pc::retrace_time(kShortShowFrames - 1));
  ASSERT_FALSE(frames.empty());
  // Frames count from 0, so five of them give 4 as the highest; fewer may be seen, as a step can
  // miss one.
  EXPECT_LE(frames.back(), static_cast<std::uint64_t>(kShortShowFrames - 1));
}

TEST(Playback, StopEndsTheShowInTheMiddleWithoutItsEnd) {
  // Declared outside the block and read after it, so an end reported while the playback is
  // destroyed would be caught too, and the callback's reference stays valid.
  bool ended = false;
  {
    viewer::Playback playback(std::make_unique<viewer::PlainShow>(scene64k::main), false,
                              [](const viewer::PacedFrame&) { return std::string(); });
    playback.start([&ended] { ended = true; });
    ASSERT_TRUE(step_until(playback, [](const viewer::Step& s) { return s.picture != nullptr; }));
    playback.stop();
  }
  EXPECT_FALSE(ended);
}

TEST(Playback, AStepSavesTheScreenshotDueAndSaysSo) {
  std::vector<std::uint64_t> saved;
  viewer::Playback playback(std::make_unique<viewer::PlainShow>(scene64k::main), false,
                            [&saved](const viewer::PacedFrame& shot) {
                              saved.push_back(shot.number());
                              return std::string("shot.png");
                            });
  // No end callback is given. The line awaited below opens with "paused" though no pause is
  // commanded, so it rests on the `true` here.
  playback.start({}, true);
  ASSERT_TRUE(step_until(playback, [](const viewer::Step& s) { return s.picture != nullptr; }));
  playback.viewer().command(viewer::Command::Screenshot, Clock::now());
  // Paused, what a key says follows the frame on the line.
  const std::string said = " \u00b7 saved shot.png";
  // The size is compared first: on a line shorter than `said` the subtraction further on would
  // wrap round.
  ASSERT_TRUE(step_until(playback, [&](const viewer::Step& s) {
    return s.line.text.size() > said.size() && s.line.text.rfind("paused", 0) == 0 &&
           s.line.text.compare(s.line.text.size() - said.size(), said.size(), said) == 0;
  }));
  // Several steps may run before the line says so, yet one command must save one picture.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], playback.viewer().frame());
}

}  // namespace
