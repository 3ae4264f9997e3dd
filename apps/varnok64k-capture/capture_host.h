// The capture frontend's host: the emulated clock never waits, every frame is written
// where the options ask.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "apps/varnok64k-capture/frame_selection.h"
#include "apps/varnok64k-capture/contact_sheet.h"
#include "apps/varnok64k-capture/output_error.h"
#include "apps/varnok64k-capture/progress.h"
#include "apps/varnok64k-capture/trace.h"
#include "apps/varnok64k-capture/video.h"
#include "display/display.h"
#include "pc/machine.h"

namespace capture {

struct Settings {
  std::string trace_path;  // "-" is standard output
  std::string dump_dir;
  std::string png_dir;
  int scale = 1;
  bool aspect = false;  // shape PNGs to 4:3
  std::optional<VideoSettings> video;
  std::string contact_sheet_path;
  FrameSelection frames;
  std::optional<std::uint64_t> key_at_frame;
  std::optional<std::uint64_t> until_frame;  // the run stops once this frame is written
};

class CaptureHost : public pc::Host {
 public:
  explicit CaptureHost(const Settings& settings);  // throws OutputError
  ~CaptureHost() override;
  CaptureHost(const CaptureHost&) = delete;
  CaptureHost& operator=(const CaptureHost&) = delete;

  void frame(const pc::FrameView& view) override;  // throws OutputError
  // Flushes and closes the trace, completes the video and the contact sheet; throws OutputError.
  void finish();

 private:
  void write_dump(const pc::FrameView& view, const std::string& record);
  void write_png(const pc::FrameView& view);
  std::string frame_path(const std::string& dir, std::uint64_t frame, const char* extension) const;

  Settings settings_;
  std::FILE* trace_ = nullptr;
  TraceRecords records_;
  std::string record_;
  display::Image native_;
  std::unique_ptr<Video> video_;
  std::optional<ContactSheet> sheet_;
  Progress progress_;
};

}  // namespace capture
