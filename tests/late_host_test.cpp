// SPDX-License-Identifier: GPL-3.0-or-later
// A real-time host that falls behind skips whole retraces: the show goes on from where it was,
// and its frames, counted without the retraces skipped, are those of the golden one for one,
// whatever the waits (retraces or milliseconds) it fell behind in.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <vector>

#include "pc/clock.h"
#include "pc/process.h"
#include "scene64k/main64k.h"
#include "tests/support/golden.h"

namespace {

constexpr pc::Ticks kT = pc::kTicksPerRetrace;

struct Late {
  pc::Ticks now, wall, expected;
};

TEST(SkipLateRetraces, WholeRetracesPastOnly) {
  const Late cases[] = {
      {5 * kT, 5 * kT, 5 * kT},                       // on time
      {5 * kT, 6 * kT, 5 * kT},                       // a retrace late: taken back by the next waits
      {5 * kT, 6 * kT + 1, 6 * kT},                   // more: the retrace past is skipped
      {5 * kT + 1000, 8 * kT + 999, 7 * kT + 1000},   // between two retraces: the place is kept
      {5 * kT + 1000, 8 * kT + 1000, 8 * kT + 1000},  // three whole retraces
      {5 * kT, 2 * kT, 5 * kT},                       // a clock behind the show
  };
  for (const Late& c : cases)
    EXPECT_EQ(pc::skip_late_retraces(c.now, c.wall), c.expected) << "now " << c.now << ", wall " << c.wall;
}

// Falls behind by a seeded random time at one wait in thirty, as a busy page or desktop would.
class LateHost : public pc::Host {
 public:
  pc::Ticks catch_up(pc::Ticks now) override {
    if (std::uniform_int_distribution<int>(0, 29)(random_) != 0) return now;
    const pc::Ticks late = std::uniform_int_distribution<pc::Ticks>(kT / 2, 5 * kT)(random_);
    const pc::Ticks from = pc::skip_late_retraces(now, now + late);
    skipped_ += (from - now) / kT;
    return from;
  }

  void frame(const pc::FrameView& view) override {
    const bool graphics = view.mode == pc::kModeGraphics;
    char screen[9], palette[9];
    std::snprintf(screen, sizeof screen, "%08lx",
                  crc32(0, graphics ? view.screen : view.text, graphics ? pc::kScreenBytes : pc::kTextBytes));
    std::snprintf(palette, sizeof palette, "%08lx", crc32(0, view.dac, pc::kDacBytes));
    testing_support::TraceRecord r;
    r.frame = view.number - skipped_;
    r.scene = view.scene;
    r.screen = screen;
    r.palette = palette;
    trace.push_back(r);
  }

  std::uint64_t skipped() const { return skipped_; }
  std::vector<testing_support::TraceRecord> trace;

 private:
  std::mt19937 random_{15};
  std::uint64_t skipped_ = 0;
};

TEST(LateHost, SkippedRetracesLeaveTheGoldenFramesOneForOne) {
  LateHost host;
  pc::run(host, scene64k::main);
  EXPECT_GT(host.skipped(), 200u) << "the host fell behind often enough to test anything";
  testing_support::expect_golden(host.trace);
}

}  // namespace
