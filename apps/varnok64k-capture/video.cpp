// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/video.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "apps/varnok64k-capture/numbers.h"
#include "pc/machine.h"

namespace capture {

namespace {

constexpr int kMaxSide = 8192;

// The lanes' encoders together stay within this much memory: an FFV1 encoder keeps a buffer
// for the largest packet a frame could make, some 52 RGB frames' worth (1.06 GB at 2880x2160,
// measured), and frames in flight.
constexpr double kEncoderBytes = 5.0 * (1 << 30);
constexpr double kEncoderFrames = 64;
// Frames waiting for the lanes, at the display's own size.
constexpr std::size_t kQueueBytes = std::size_t{256} << 20;
// Pictures a lane takes at a time: long stretches join cheaply, short runs keep the lanes even.
constexpr int kRun = 32;
// How often the work after the show's last frame is reported.
constexpr std::chrono::milliseconds kReportEvery{250};

struct Format {
  const char* extension;
  const char* muxer;
  bool lossless;  // FFV1, every frame coded alone: the lanes' files join exactly
  std::vector<std::string> codec;
};

// FFV1 keeps every RGB byte. H.264 is for players that know nothing else: 4:2:0 at a
// quality a viewer cannot tell from the source, BT.709 converted and tagged.
const Format kFormats[] = {
    {".mkv", "matroska", true, {"-c:v", "ffv1", "-level", "3", "-slicecrc", "1", "-g", "1"}},
    {".avi", "avi", true, {"-c:v", "ffv1", "-level", "3", "-slicecrc", "1", "-g", "1"}},
    {".mp4",
     "mp4",
     false,
     {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-c:v", "libx264", "-preset", "medium", "-crf",
      "8", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
      "-movflags", "+faststart"}},
};

const Format* format_of(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  for (const Format& f : kFormats)
    if (extension == f.extension) return &f;
  return nullptr;
}

bool parse_side(std::string_view s, int& out) {
  const auto n = parse_whole(s, 2, kMaxSide);
  if (n) out = static_cast<int>(*n);
  return n.has_value();
}

// The frame rate as a fraction: frames per second = per / every.
struct Rate {
  long long per, every;
};
Rate rate_of(const VideoSettings& settings) {
  if (settings.fps > 0) return {settings.fps, 1};
  return {pc::kTicksPerSecond, pc::kTicksPerRetrace};
}

std::vector<std::string> ffmpeg_arguments(const VideoSettings& settings, const Format& format, const VideoPlan& plan) {
  const Rate rate = rate_of(settings);
  std::vector<std::string> args{"ffmpeg",
                                "-nostdin",
                                "-hide_banner",
                                "-loglevel",
                                "error",
                                "-f",
                                "rawvideo",
                                "-pixel_format",
                                kPixelFormat,
                                "-video_size",
                                std::to_string(settings.width) + "x" + std::to_string(settings.height),
                                "-framerate",
                                std::to_string(rate.per) + "/" + std::to_string(rate.every),
                                "-i",
                                "pipe:0"};
  args.insert(args.end(), format.codec.begin(), format.codec.end());
  if (format.lossless)
    args.insert(args.end(), {"-slices", std::to_string(plan.slices), "-threads", std::to_string(plan.threads)});
  return args;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", s);
  return text;
}

// Written before the output's name: the same frames make the same bytes, with no random
// identifiers, encoder version or time in the file.
const std::vector<std::string> kSameBytes{"-fflags",       "+bitexact", "-flags:v",  "+bitexact",
                                          "-map_metadata", "-1",        "-metadata", "creation_time="};

// ffmpeg reads a name as a URL or an option unless it is an absolute path with the file
// protocol named: "pipe:1.mkv" or "-x.mkv" must stay files.
std::string ffmpeg_file_name(const std::string& path) {
  return "file:" + std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace

std::optional<Size> parse_size(const std::string& text, std::string& error) {
  const std::size_t x = text.find('x');
  Size size{};
  if (x == std::string::npos || !parse_side(std::string_view(text).substr(0, x), size.width) ||
      !parse_side(std::string_view(text).substr(x + 1), size.height)) {
    error = "'" + text + "' is not WIDTHxHEIGHT with sides from 2 to " + std::to_string(kMaxSide);
    return std::nullopt;
  }
  if (size.width * 3 != size.height * 4) {
    error = "'" + text + "' is not 4:3, the shape the show is seen at (640x480, 1440x1080, ...)";
    return std::nullopt;
  }
  return size;
}

VideoPlan video_plan(const VideoSettings& settings, int cores) {
  cores = std::max(cores, 1);
  if (!format_of(settings.path)->lossless) return {1, 0, 0};  // the H.264 encoder threads itself
  const double frame_bytes = static_cast<double>(settings.width) * settings.height * 3;
  const int by_memory = static_cast<int>(kEncoderBytes / (kEncoderFrames * frame_bytes));
  // Two lanes even on a small machine: frames of one lane wait on no other lane's.
  const int lanes = std::clamp(std::min(std::max(cores / 2, 2), by_memory), 1, 8);
  const int threads = std::clamp((cores + lanes / 2) / lanes, 1, 4);
  // Each slice costs a little CPU, so as few as the threads share evenly; FFV1 takes no slice
  // of over 4.97 million pixels in RGB, and only counts that divide a frame into rows and
  // columns in its own way.
  constexpr int kSliceCounts[] = {4, 6, 9, 12, 16, 20, 24, 30, 36};
  constexpr double kSlicePixels = 4 << 20;
  const double needed = static_cast<double>(settings.width) * settings.height / kSlicePixels;
  for (int slices : kSliceCounts)
    if (slices >= needed && slices % threads == 0) return {lanes, threads, slices};
  return {lanes, threads, 36};
}

std::string check_video_settings(const VideoSettings& settings) {
  const Format* format = format_of(settings.path);
  if (!format) return "'" + settings.path + "' must end in .mkv or .avi (lossless) or .mp4";
  if (std::string(format->extension) == ".mp4" && (settings.width % 2 || settings.height % 2))
    return "an .mp4 needs an even width and height";
  return "";
}

VideoSink::VideoSink(const VideoSettings& settings)
    : FileSink(settings.path),
      settings_(settings),
      plan_(video_plan(settings, static_cast<int>(std::thread::hardware_concurrency()))),
      dropper_(settings.fps),
      joined_(format_of(settings.path)->lossless) {
  file_.close();  // ffmpeg writes it
  const Rate rate = rate_of(settings_);
  for (int l = 0; l < plan_.lanes; ++l)
    lane_progress_.emplace_back(file_.path() + ".lane" + std::to_string(l) + ".progress", rate.per, rate.every);
  // Lanes start later, as they are needed.
  const Format* format = format_of(settings_.path);
  auto lane_arguments = [this, format](int lane) {
    std::vector<std::string> args = ffmpeg_arguments(settings_, *format, plan_);
    // AVI counts in frames: a lane's frame n is at n frames exactly, which the join's in and
    // out points rely on.
    const std::string& out = joined_ ? lane_file(lane) : file_.path();
    args.insert(args.end(), kSameBytes.begin(), kSameBytes.end());
    const std::vector<std::string> progress = lane_progress_[static_cast<std::size_t>(lane)].arguments();
    args.insert(args.end(), progress.begin(), progress.end());
    args.insert(args.end(), {"-f", joined_ ? "avi" : format->muxer, "-y", ffmpeg_file_name(out)});
    return args;
  };
  try {
    lanes_ = std::make_unique<VideoLanes>(settings_.width, settings_.height, plan_.lanes, kRun, kQueueBytes,
                                          joined_ ? VideoLanes::Repeats::kShared : VideoLanes::Repeats::kEncoded,
                                          lane_arguments);
  } catch (const std::runtime_error& e) {
    throw OutputError(settings_.path + ": " + e.what() + " (the ffmpeg program makes videos; install Debian's ffmpeg)");
  }
}

VideoSink::~VideoSink() { abort(); }

std::string VideoSink::lane_file(int lane) const {
  return std::filesystem::absolute(file_.path() + ".lane" + std::to_string(lane) + ".avi").lexically_normal().string();
}

void VideoSink::remove_lane_files() noexcept {
  if (!lanes_) return;
  for (int l = 0; l < plan_.lanes; ++l) {
    if (!lanes_->started(l)) continue;
    lane_progress_[static_cast<std::size_t>(l)].remove();
    if (joined_) std::remove(lane_file(l).c_str());
  }
  if (!joined_) return;
  std::remove((file_.path() + ".join").c_str());
  std::remove((file_.path() + ".join.progress").c_str());
}

void VideoSink::abort() noexcept {
  if (lanes_) {
    lanes_->kill();
    remove_lane_files();
    lanes_.reset();
  }
  file_.abort();
}

void VideoSink::fail() {
  lanes_->finish();
  const std::string said = lanes_->error();
  abort();
  throw OutputError(settings_.path + ": ffmpeg failed: " + said);
}

void VideoSink::frame(CapturedFrame& frame) {
  if (!frame.selected() || !dropper_.keep()) return;
  ++frames_;
  std::optional<VideoLanes::Place> place;
  try {
    place = lanes_->push(frame.picture());
  } catch (const std::runtime_error& e) {
    abort();
    throw OutputError(settings_.path + ": " + e.what());
  }
  if (!place) fail();
  kept_.push_back({*place, frame.view().number});
  if (!joined_) return;
  Stretch* last = stretches_.empty() ? nullptr : &stretches_.back();
  if (last && last->start.lane == place->lane && last->start.index + last->frames == place->index)
    ++last->frames;
  else
    stretches_.push_back({*place, 1});
}

// Every frame was coded alone, so the lanes' files join by copying: each stretch of frames
// that follow each other in one lane's file is cut out by its in and out points, a quarter of
// a frame inside its first and last frames, and a frame repeated is its own stretch of one.
// Each stretch's length is given in whole microseconds that add up to the exact time of its
// end, so every frame keeps the time one encoder would have given it.
void VideoSink::join() {
  const Format& format = *format_of(settings_.path);
  const Rate rate = rate_of(settings_);
  auto microseconds = [&](std::uint64_t frames) {
    return static_cast<long long>((2 * frames * rate.every * 1000000 + rate.per) / (2 * rate.per));
  };
  auto at = [&](double frames) {
    return seconds(frames * static_cast<double>(rate.every) / static_cast<double>(rate.per));
  };
  const std::string list = file_.path() + ".join";
  {
    std::ofstream out(list);
    out << "ffconcat version 1.0\n";
    std::vector<std::string> names;
    for (int l = 0; l < plan_.lanes; ++l) {
      std::string name;
      for (char c : ffmpeg_file_name(lane_file(l))) name += c == '\'' ? std::string("'\\''") : std::string(1, c);
      names.push_back(name);
    }
    std::uint64_t frame = 0;
    for (const Stretch& s : stretches_) {
      const long long us = microseconds(frame + s.frames) - microseconds(frame);
      frame += s.frames;
      char duration[48];
      std::snprintf(duration, sizeof duration, "duration %lld.%06lld\n", us / 1000000, us % 1000000);
      const double first = static_cast<double>(s.start.index);
      out << "file '" << names[static_cast<std::size_t>(s.start.lane)] << "'\ninpoint " << at(first + 0.25)
          << "\noutpoint " << at(first + static_cast<double>(s.frames) - 0.25) << "\n"
          << duration;
    }
    out.close();
    if (!out) {
      const int err = errno;
      abort();
      throw OutputError(settings_.path + ": " + list + ": " + std::strerror(err));
    }
  }
  // With no decoder allowed, opening each stretch does not decode a frame to learn its pixel
  // format; copying needs none.
  std::vector<std::string> args{
      "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-codec_whitelist",     "rawvideo",
      "-f",     "concat",   "-safe",        "0",         "-i",    ffmpeg_file_name(list), "-map",
      "0:v",    "-c",       "copy"};
  // AVI counts frames, not time: its time base is one frame.
  if (format.muxer == std::string("avi"))
    args.insert(args.end(), {"-bsf:v", "setts=ts=N:duration=1:time_base=" + std::to_string(rate.every) + "/" +
                                           std::to_string(rate.per)});
  // No bit rate: the first lane's file would lend the video its own, which follows the frames
  // that lane happened to take.
  args.insert(args.end(), {"-b:v", "0"});
  args.insert(args.end(), kSameBytes.begin(), kSameBytes.end());
  EncoderProgress joining(file_.path() + ".join.progress", rate.per, rate.every);
  const std::vector<std::string> progress = joining.arguments();
  args.insert(args.end(), progress.begin(), progress.end());
  args.insert(args.end(), {"-f", format.muxer, "-y", ffmpeg_file_name(file_.path())});
  std::string said;
  try {
    PipedProcess ffmpeg(args);
    auto ended = std::async(std::launch::async, [&ffmpeg] { return ffmpeg.finish(); });
    while (ended.wait_for(kReportEvery) != std::future_status::ready)
      report_("joining", joining.frames(), kept_.size());
    said = ended.get();
  } catch (const std::runtime_error& e) {
    said = e.what();
  }
  if (!said.empty()) {
    abort();
    throw OutputError(settings_.path + ": ffmpeg failed: " + said);
  }
}

std::uint64_t VideoSink::encoded() {
  std::vector<std::uint64_t> done(lane_progress_.size(), 0);
  for (std::size_t l = 0; l < done.size(); ++l)
    if (lanes_->started(static_cast<int>(l))) done[l] = lane_progress_[l].frames();
  // Each lane encodes its frames in order; a repeat shares its first frame's place.
  while (encoded_ < kept_.size() &&
         kept_[encoded_].place.index < done[static_cast<std::size_t>(kept_[encoded_].place.lane)])
    ++encoded_;
  return encoded_;
}

std::optional<std::uint64_t> VideoSink::behind() {
  const std::uint64_t n = encoded();
  if (n == kept_.size()) return std::nullopt;
  return kept_[n].shown;
}

void VideoSink::finish() {
  // The encoders go on after the show has handed over its last frame.
  while (!lanes_->drained(kReportEvery)) report_("encoding", encoded(), kept_.size());
  if (!lanes_->finish()) fail();
  if (joined_) join();
  remove_lane_files();
  lanes_.reset();
  struct stat st {};
  if (!file_.direct() && (stat(file_.path().c_str(), &st) != 0 || st.st_size == 0)) {
    abort();
    throw OutputError(settings_.path + ": ffmpeg ended without writing the video");
  }
}

}  // namespace capture
