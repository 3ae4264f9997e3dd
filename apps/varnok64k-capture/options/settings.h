// SPDX-License-Identifier: GPL-3.0-or-later
// What the capture is asked to write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apps/varnok64k-capture/encoders/video.h"
#include "apps/varnok64k-capture/options/frame_selection.h"

namespace capture {

struct Settings {
  std::string trace_path;  // "-" is standard output
  std::string dump_dir;
  std::string png_dir;
  int scale = 1;
  bool aspect = false;           // shape PNGs to 4:3
  std::optional<Size> png_size;  // both modes at one 4:3 size, as the video
  std::optional<VideoSettings> video;
  std::string contact_sheet_path;  // "-" is standard output
  bool console = false;            // the console's last text screen on standard output at the end
  FrameSelection frames;
  std::optional<std::uint64_t> until_frame;  // the run stops once this frame is written
  std::optional<std::uint64_t> show_frames;  // the run's length, when known beforehand
};

}  // namespace capture
