// SPDX-License-Identifier: GPL-3.0-or-later
// The show as a video file, encoded by the ffmpeg program from raw RGB frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/encoders/encoder_progress.h"
#include "apps/varnok64k-capture/encoders/video_lanes.h"
#include "apps/varnok64k-capture/options/frame_rate.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "apps/varnok64k-capture/outputs/output_file.h"
#include "apps/varnok64k-capture/outputs/sink.h"
#include "display/display.h"

namespace capture {

struct VideoSettings {
  std::string path;  // .mkv or .avi: FFV1, lossless; .mp4: H.264
  int width = 1440;
  int height = 1080;
  int fps = 0;               // 0: the VGA's own rate
  bool drop_evenly = false;  // at fps from kPacedFps up too, frames dropped evenly instead of paced
};

// From this rate up, a lower rate shows what a screen of that rate shows through the players'
// pacing; below it (no screen the players pace for) frames are dropped evenly.
constexpr int kPacedFps = 50;

// "WxH" with both sides from 2 to 8192, at 4:3 (the shape every picture of the show is shown
// at); nullopt (error says why) otherwise.
struct Size {
  int width, height;
};
std::optional<Size> parse_size(const std::string& text, std::string& error);

// Empty when the settings can be encoded, else what is wrong with them.
std::string check_video_settings(const VideoSettings& settings);

// How many ffmpeg processes encode at once, and how: a lossless video runs as many lanes as the
// cores and the memory allow, each writing a file of its own that a last ffmpeg joins.
struct VideoPlan {
  int lanes;    // ffmpeg processes at once
  int threads;  // each one's encoder threads
  int slices;   // each FFV1 frame's slices, coded in parallel
};
VideoPlan video_plan(const VideoSettings& settings, int cores);

// Frames go to ffmpeg, which writes the video in a private folder made beside the target (in
// TMPDIR for a device or a pipe): the lanes' files, the join's list and the video itself. The
// finished video is read back and checked against what was sent before it takes the target's
// place, by a rename, or for a device or pipe by being copied into it once.
class VideoSink : public Sink {
 public:
  explicit VideoSink(const VideoSettings& settings);  // throws OutputError
  ~VideoSink() override;
  VideoSink(const VideoSink&) = delete;
  VideoSink& operator=(const VideoSink&) = delete;

  const std::string& name() const override { return settings_.path; }
  std::uint64_t frames() const override { return frames_; }
  // Every selected frame, in order; those that the frame rate shows are encoded.
  void frame(CapturedFrame& frame) override;
  // The first frame of the show that the lanes have not yet put into their files.
  std::optional<std::uint64_t> behind() override;
  void finish() override;
  void commit() override;
  void abort() noexcept override;

 private:
  [[noreturn]] void fail(const std::string& why);
  [[noreturn]] void encoder_failed();
  // One video frame: the picture of frame `shown` of the show.
  void encode(const display::Image& picture, std::uint64_t shown);
  std::string work_file(const std::string& name) const { return work_ + "/" + name; }
  std::string lane_file(int lane) const { return work_file("lane" + std::to_string(lane) + ".avi"); }
  std::string lane_progress_file(int lane) const { return work_file("lane" + std::to_string(lane) + ".progress"); }
  // Frames encoded into the lanes' files, in order, so far.
  std::uint64_t encoded();
  // The lanes' files into the video, in order.
  void join();
  // Fails unless the finished video holds what was sent.
  void verify();
  void verify_pictures();

  // Frames that follow each other in one lane's file.
  struct Stretch {
    VideoLanes::Place start;
    std::uint64_t frames;
  };

  VideoSettings settings_;
  TargetState target_;
  VideoPlan plan_;
  FrameDropper dropper_;
  std::unique_ptr<PacedRate> paced_;  // when paced
  viewer::Picture last_picture_;      // the last selected frame's, shared by frames that repeat it
  std::vector<PacedRate::Shown> due_;
  bool joined_;       // lossless: lanes write files of their own, joined at the end
  std::string work_;  // the private folder, absolute; empty once removed
  std::string video_;
  std::uint64_t frames_ = 0;
  std::unique_ptr<VideoLanes> lanes_;
  std::vector<Stretch> stretches_;
  // Each frame encoded: where, and which frame of the show it is.
  struct Kept {
    VideoLanes::Place place;
    std::uint64_t shown;
  };
  std::vector<Kept> kept_;
  std::vector<EncoderProgress> lane_progress_;
  std::uint64_t encoded_ = 0;  // frames of kept_ in the lanes' files
};

}  // namespace capture
