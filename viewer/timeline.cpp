// SPDX-License-Identifier: GPL-3.0-or-later
// A host that never waits and notes where the frames' scene changes.
#include "viewer/timeline.h"

namespace viewer {

namespace {

class SceneRecorder : public pc::Host {
 public:
  explicit SceneRecorder(Timeline& timeline) : timeline_(timeline) {}
  pc::Ticks catch_up(pc::Ticks now) override { return now; }
  void wait_until(pc::Ticks) override {}
  void frame(const pc::FrameView& view) override {
    timeline_.last = view.number;
    if (timeline_.scenes.empty() || timeline_.scenes.back().scene != view.scene)
      timeline_.scenes.push_back({view.number, view.scene});
  }

 private:
  Timeline& timeline_;
};

}  // namespace

Timeline timeline_of(Show& show, const pc::RunOptions& options) {
  Timeline timeline;
  SceneRecorder recorder(timeline);
  show.run(recorder, options, {});
  return timeline;
}

}  // namespace viewer
