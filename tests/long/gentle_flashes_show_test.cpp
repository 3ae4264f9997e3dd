// SPDX-License-Identifier: GPL-3.0-or-later
// Gentle flashes over the whole show, with the limit on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "display/display.h"
#include "pc/process.h"
#include "scene64k/main64k.h"
#include "viewer/gentle_flashes.h"

namespace {

// A host that renders every frame the show makes and hands it on, in emulated time.
class RenderingHost : public pc::Host {
 public:
  explicit RenderingHost(std::function<void(const display::Image&, double)> take) : take_(std::move(take)) {}
  void frame(const pc::FrameView& view) override {
    display::render(view, image_);
    take_(image_, static_cast<double>(view.time) / pc::kTicksPerSecond);
  }

 private:
  std::function<void(const display::Image&, double)> take_;
  display::Image image_;
};

TEST(GentleFlashes, TheWholeShowHasAtMostThreeFlashesASecondOnAndIsUnchangedFarFromThem) {
  viewer::FlashCount off, on;
  viewer::Changes changes;
  viewer::GentleFlashes gentle;
  std::vector<double> change_times, changed_frames;
  RenderingHost host([&](const display::Image& frame, double seconds) {
    const double luminance = viewer::relative_luminance(frame);
    off.add(seconds, luminance);
    if (changes.add(luminance)) change_times.push_back(seconds);
    const display::Image& out = gentle.show(frame, seconds);
    on.add(seconds, viewer::relative_luminance(out));
    if (out.rgb != frame.rgb) changed_frames.push_back(seconds);
  });
  ASSERT_EQ(pc::run(host, scene64k::main).status, 0);

  // The show's densest flashes: eight within 0.4 s.
  EXPECT_GE(off.worst_second(), 8);
  EXPECT_LE(on.worst_second(), viewer::kFlashesPerSecond);
  // A picture is changed only within a second after a change of the show's own.
  for (const double t : changed_frames) {
    const bool near =
        std::any_of(change_times.begin(), change_times.end(), [&](double c) { return c <= t + 1e-9 && t - c < 1.0; });
    EXPECT_TRUE(near) << "changed at " << t << " s";
  }
  RecordProperty("worst_second_off", off.worst_second());
  RecordProperty("worst_second_on", on.worst_second());
  RecordProperty("changed_frames", static_cast<int>(changed_frames.size()));
  std::printf("flashes in the worst second: %d off, %d on; %zu of the show's frames changed for display\n",
              off.worst_second(), on.worst_second(), changed_frames.size());
}

}  // namespace
