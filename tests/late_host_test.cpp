// SPDX-License-Identifier: GPL-3.0-or-later
// A real-time host that falls behind skips whole retraces: the show goes on from where it was,
// and its frames, counted without the retraces skipped, are those of the golden one for one,
// whatever the waits (retraces or milliseconds) it fell behind in; the states it keeps are those
// of a clock that never waits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pc/clock.h"
#include "pc/process.h"
#include "scene64k/kept_state.h"
#include "scene64k/main64k.h"
#include "tests/support/golden.h"
#include "tests/support/trace_host.h"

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
class LateHost : public testing_support::TraceHost {
 public:
  pc::Ticks catch_up(pc::Ticks now) override {
    if (std::uniform_int_distribution<int>(0, 29)(random_) != 0) return now;
    const pc::Ticks late = std::uniform_int_distribution<pc::Ticks>(kT / 2, 5 * kT)(random_);
    const pc::Ticks from = pc::skip_late_retraces(now, now + late);
    skipped_ += (from - now) / kT;
    return from;
  }

  void frame(const pc::FrameView& view) override {
    testing_support::TraceRecord r = record(view);
    r.frame -= skipped_;
    trace.push_back(r);
  }

  std::uint64_t skipped() const { return skipped_; }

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

// A state kept while the host fell behind reads as on a clock that never waits: the run from it
// gives the golden's frames, numbers and times.
TEST(LateHost, KeepsTheStatesOfAClockThatNeverWaits) {
  LateHost late;
  std::vector<scene64k::KeptState> states;
  scene64k::run_keeping(late, {}, [&states](const scene64k::KeptState& s) { states.push_back(s); });
  ASSERT_GT(late.skipped(), 200u);
  ASSERT_EQ(states.size(), 13u);
  for (const std::size_t index : {3u, 8u, 12u}) {
    const scene64k::KeptState& state = states[index];
    SCOPED_TRACE(state.scene);
    testing_support::TraceHost host;
    scene64k::run_from(host, state);
    std::vector<testing_support::TraceRecord> trace(late.trace.begin(),
                                                    late.trace.begin() + static_cast<long>(state.frame));
    trace.insert(trace.end(), host.trace.begin(), host.trace.end());
    testing_support::expect_golden(trace);
  }
}

}  // namespace
