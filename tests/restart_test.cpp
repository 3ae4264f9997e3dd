// SPDX-License-Identifier: GPL-3.0-or-later
// The show starts afresh in one process: a host can play it again, or stop it and start over.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/outputs/trace.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

// Keeps each frame's trace record; stops the show once the first frame of `stop_scene`
// plus `stop_after` is recorded.
class TraceHost : public pc::Host {
 public:
  TraceHost() = default;
  TraceHost(std::string stop_scene, int stop_after) : stop_scene_(std::move(stop_scene)), stop_after_(stop_after) {}

  void frame(const pc::FrameView& view) override {
    std::string record;
    records_.append_fields(view, record);
    lines.push_back(record);
    if (stop_scene_ && *stop_scene_ == view.scene && stop_after_-- == 0) throw pc::Stop{};
  }

  std::vector<std::string> lines;

 private:
  capture::TraceRecords records_;
  std::optional<std::string> stop_scene_;
  int stop_after_ = 0;
};

std::vector<std::string> FullRun() {
  TraceHost host;
  EXPECT_EQ(pc::run(host, scene64k::main).status, 0);
  return host.lines;
}

// The first run of this process; later runs must equal it.
const std::vector<std::string>& FirstRun() {
  static const std::vector<std::string> lines = FullRun();
  return lines;
}

// The first differing frame, or -1.
long FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

TEST(Restart, SecondRunGivesTheSameTrace) {
  const auto& first = FirstRun();
  ASSERT_GT(first.size(), 9000u);
  const auto second = FullRun();
  const long at = FirstDifference(first, second);
  EXPECT_EQ(at, -1) << (at >= 0 && static_cast<std::size_t>(at) < second.size() ? second[at] : "");
}

// Moments where the shared state is half changed: the lens mid-zoom, the diamond turned, the
// plasma phases moved, the font loaded, the buffers allocated.
TEST(Restart, RunStoppedMidSceneThenFullRunGivesTheSameTrace) {
  const auto& first = FirstRun();
  const struct {
    const char* scene;
    int frames_in;
  } cases[] = {{"Presentacion", 3}, {"Diamante", 200}, {"RotaSinus", 150}, {"Respects", 100}, {"PlasmaDuVo", 90}};
  for (const auto& c : cases) {
    TraceHost stopped(c.scene, c.frames_in);
    EXPECT_EQ(pc::run(stopped, scene64k::main).status, 0) << c.scene;
    ASSERT_LT(stopped.lines.size(), first.size()) << c.scene << ": the stop came";
    const auto again = FullRun();
    const long at = FirstDifference(first, again);
    EXPECT_EQ(at, -1) << "after a stop in " << c.scene << ": "
                      << (at >= 0 && static_cast<std::size_t>(at) < again.size() ? again[at] : "");
  }
}

}  // namespace
