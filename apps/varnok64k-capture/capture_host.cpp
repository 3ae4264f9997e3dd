// SPDX-License-Identifier: GPL-3.0-or-later
// Handing each frame to the outputs, keeping the progress line and stopping after the last
// frame wanted.
#include "apps/varnok64k-capture/capture_host.h"

#include <algorithm>

#include "apps/varnok64k-capture/options/run_plan.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "apps/varnok64k-capture/outputs/outputs.h"
#include "apps/varnok64k-capture/stop_signal.h"

namespace capture {

CaptureHost::CaptureHost(const Settings& settings)
    : settings_(settings),
      last_frame_(last_frame(settings)),
      counts_every_frame_(!limited_to_selection(settings)),
      sinks_(open_outputs(settings)),
      progress_(frames_to_count(settings), writes_standard_output(settings)) {}

void CaptureHost::frame(const pc::FrameView& view) {
  check_stop_signal();
  CapturedFrame captured(view, settings_.frames.contains(view.number), records_, record_, picture_);
  for (const auto& sink : sinks_) sink->frame(captured);
  frames_ = view.number + 1;
  progress_.frame(view, counts_every_frame_ || captured.selected());
  if (progress_.due()) progress_.draw(complete());
  if (last_frame_ == view.number) throw pc::Stop{};
}

std::uint64_t CaptureHost::complete() {
  std::uint64_t complete = frames_;
  for (const auto& sink : sinks_)
    if (const auto behind = sink->behind()) complete = std::min(complete, *behind);
  return complete;
}

void CaptureHost::finish(const std::function<void()>& before_commit) {
  for (const auto& sink : sinks_)
    if (sink->frames() == 0) throw OutputError(sink->name() + ": no frame was selected");
  progress_.draw(complete());
  for (const auto& sink : sinks_) {
    Sink& s = *sink;
    s.report_to([this, &s](const char* doing, std::uint64_t done, std::uint64_t total) {
      progress_.draw_stage(s.name(), doing, done, total);
    });
    s.finish();
  }
  check_stop_signal();
  progress_.finish();
  before_commit();
  // A signal from here on is too late to stop the run: the renames are not cut short.
  for (const auto& sink : sinks_) sink->commit();
}

}  // namespace capture
