// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/capture_host.h"

#include "apps/varnok64k-capture/output_error.h"
#include "apps/varnok64k-capture/outputs.h"
#include "apps/varnok64k-capture/run_plan.h"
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
  if (last_frame_ == view.number) throw pc::Stop{};
}

void CaptureHost::finish() {
  progress_.finish();
  for (const auto& sink : sinks_)
    if (sink->frames() == 0) throw OutputError(sink->name() + ": no frame was selected");
  for (const auto& sink : sinks_) sink->finish();
  check_stop_signal();
  for (const auto& sink : sinks_) sink->commit();
}

}  // namespace capture
