// What the capture is asked to write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apps/varnok64k-capture/frame_selection.h"
#include "apps/varnok64k-capture/video.h"

namespace capture {

struct Settings {
  std::string trace_path;  // "-" is standard output
  std::string dump_dir;
  std::string png_dir;
  int scale = 1;
  bool aspect = false;  // shape PNGs to 4:3
  std::optional<VideoSettings> video;
  std::string contact_sheet_path;  // "-" is standard output
  FrameSelection frames;
  std::optional<std::uint64_t> key_at_frame;
  std::optional<std::uint64_t> until_frame;  // the run stops once this frame is written
};

}  // namespace capture
