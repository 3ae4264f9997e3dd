// The show as a video file, encoded by the ffmpeg program from raw RGB frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "apps/varnok64k-capture/frame_rate.h"
#include "apps/varnok64k-capture/output_error.h"
#include "apps/varnok64k-capture/parallel_scaler.h"
#include "apps/varnok64k-capture/piped_process.h"
#include "display/display.h"

namespace capture {

struct VideoSettings {
  std::string path;  // .mkv or .avi: FFV1, lossless; .mp4: H.264
  int width = 1440;
  int height = 1080;
  int fps = 0;  // 0: the VGA's own rate
};

// "WxH" with both sides from 2 to 8192; nullopt (error says why) otherwise.
struct Size {
  int width, height;
};
std::optional<Size> parse_size(const std::string& text, std::string& error);

// Empty when the settings can be encoded, else what is wrong with them.
std::string check_video_settings(const VideoSettings& settings);

// Frames go to a temporary file beside the target, which takes the target's name only
// once ffmpeg has finished it; any failure removes it.
class Video {
 public:
  explicit Video(const VideoSettings& settings);  // throws OutputError
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // Every selected frame, in order; those that the frame rate keeps are encoded. Throws OutputError.
  void add(const display::Image& native);
  // Throws OutputError.
  void finish();

 private:
  // Stops the encoder and the threads and removes the temporary file.
  void abandon();
  [[noreturn]] void fail();

  VideoSettings settings_;
  std::string temp_path_;
  std::unique_ptr<PipedProcess> ffmpeg_;
  FrameDropper dropper_;
  std::uint64_t written_ = 0;
  int write_error_ = 0;  // errno of a failed write to ffmpeg
  std::unique_ptr<ParallelScaler> scaler_;
};

}  // namespace capture
