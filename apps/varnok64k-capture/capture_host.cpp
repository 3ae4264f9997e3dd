#include "apps/varnok64k-capture/capture_host.h"

#include "apps/varnok64k-capture/output_error.h"
#include "apps/varnok64k-capture/outputs.h"
#include "apps/varnok64k-capture/stop_signal.h"
#include "pc/keyboard.h"

namespace capture {

CaptureHost::CaptureHost(const Settings& settings)
    : settings_(settings),
      sinks_(open_outputs(settings)),
      progress_(settings.frames.end(), settings.trace_path == "-" || settings.contact_sheet_path == "-") {}

void CaptureHost::frame(const pc::FrameView& view) {
  check_stop_signal();
  CapturedFrame captured(view, settings_.frames.contains(view.number), records_, record_, picture_);
  for (const auto& sink : sinks_) sink->frame(captured);
  progress_.frame(view);
  if (settings_.key_at_frame && *settings_.key_at_frame == view.number) pc::press_key_at(view.time);
  if (settings_.until_frame && *settings_.until_frame == view.number) throw pc::Stop{};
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
