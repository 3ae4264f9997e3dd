// SPDX-License-Identifier: GPL-3.0-or-later
// The video sink: container and codec from the file name, lanes and slices planned for the
// cores, ffmpeg's arguments, and the lanes' files joined and checked before the rename.
#include "apps/varnok64k-capture/encoders/video.h"

#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <system_error>
#include <thread>

#include "apps/varnok64k-capture/encoders/apng.h"
#include "apps/varnok64k-capture/options/numbers.h"
#include "apps/varnok64k-capture/outputs/leftovers.h"
#include "apps/varnok64k-capture/outputs/output_names.h"
#include "apps/varnok64k-capture/stop_signal.h"
#include "pc/frame_copy.h"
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
    if (strcasecmp(extension.c_str(), f.extension) == 0) return &f;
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
// protocol named.
std::string ffmpeg_file_name(const std::string& path) { return "file:" + path; }

constexpr const char* kInstallFfmpeg = "the ffmpeg and ffprobe programs make and check videos; install Debian's ffmpeg";

// Encoders end soon after their last frame; a join or a check reads and writes the whole video.
constexpr std::chrono::minutes kWholeVideoTimeout{30};

// The private folder for the working files: beside the target, so that the video is renamed
// into place, or for a device or pipe in the system's temporary folder.
std::string make_work_folder(const std::string& target, bool stream) {
  std::string pattern;
  std::string where = "beside it";
  if (stream) {
    const char* tmp = std::getenv("TMPDIR");
    where = tmp && *tmp ? std::string("in TMPDIR '") + tmp + "'" : "in /tmp";
    pattern = temporary_pattern(std::string(tmp && *tmp ? tmp : "/tmp") + "/x");
  } else {
    pattern = temporary_pattern(target);
  }
  if (!mkdtemp(pattern.data()))
    throw OutputError(target + ": cannot create a working folder " + where + ": " + std::strerror(errno));
  return std::filesystem::absolute(pattern).lexically_normal().string();
}

// "key=value" lines, as ffprobe prints them.
std::map<std::string, std::string> probed_fields(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) fields.emplace(line.substr(0, eq), line.substr(eq + 1));
    at = end + 1;
  }
  return fields;
}

bool names_muxer(const std::string& format_names, const std::string& muxer) {
  std::size_t at = 0;
  while (at <= format_names.size()) {
    std::size_t end = format_names.find(',', at);
    if (end == std::string::npos) end = format_names.size();
    if (format_names.compare(at, end - at, muxer) == 0) return true;
    at = end + 1;
  }
  return false;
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
  if (is_animated_png(settings.path)) {
    if (is_stream(settings.path))
      return "'" + settings.path +
             "' is a pipe or a device; an animated PNG is written into a file, which it goes "
             "back into at the end";
    return "";
  }
  const Format* format = format_of(settings.path);
  if (!format) return "'" + settings.path + "' must end in .mkv or .avi (lossless), .mp4 or .apng (animated PNG)";
  if (!format->lossless && (settings.width % 2 || settings.height % 2)) return "an .mp4 needs an even width and height";
  return "";
}

VideoSink::VideoSink(const VideoSettings& settings)
    : settings_(settings),
      target_(examine_target(settings.path)),
      plan_(video_plan(settings, static_cast<int>(std::thread::hardware_concurrency()))),
      dropper_(settings.fps),
      paced_(settings.fps >= kPacedFps && !settings.drop_evenly ? std::make_unique<PacedRate>(settings.fps) : nullptr),
      joined_(format_of(settings.path)->lossless),
      work_(make_work_folder(settings.path, target_.stream)),
      video_(work_file(std::string("video") + format_of(settings.path)->extension)) {
  const Rate rate = rate_of(settings_);
  for (int l = 0; l < plan_.lanes; ++l) lane_progress_.emplace_back(lane_progress_file(l), rate.per, rate.every);
  // Lanes start later, as they are needed.
  const Format* format = format_of(settings_.path);
  auto lane_arguments = [this, format](int lane) {
    std::vector<std::string> args = ffmpeg_arguments(settings_, *format, plan_);
    // AVI counts in frames: a lane's frame n is at n frames exactly, which the join's in and
    // out points rely on.
    const std::string& out = joined_ ? lane_file(lane) : video_;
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
  } catch (const CannotStart& e) {
    fail(std::string(e.what()) + " (" + start_failure_hint(e, kInstallFfmpeg) + ")");
  }
}

VideoSink::~VideoSink() { abort(); }

void VideoSink::abort() noexcept {
  if (lanes_) lanes_->kill();
  lanes_.reset();
  if (work_.empty()) return;
  // By name, as nothing else is ever made there: removing needs no descriptor, which may have run out.
  for (int l = 0; l < plan_.lanes; ++l) {
    unlink(lane_file(l).c_str());
    unlink(lane_progress_file(l).c_str());
  }
  for (const std::string& file : {work_file("join.txt"), work_file("join.progress"), video_}) unlink(file.c_str());
  rmdir(work_.c_str());
  work_.clear();
}

void VideoSink::fail(const std::string& why) {
  // ffmpeg names the working file first; the user knows only the target.
  std::string said = why;
  const std::size_t named = said.find(ffmpeg_file_name(work_));
  if (named != std::string::npos) {
    const std::size_t colon = said.find(": ", named);
    said.erase(named, colon == std::string::npos ? std::string::npos : colon + 2 - named);
  }
  abort();
  throw OutputError(settings_.path + ": " + said);
}

void VideoSink::encoder_failed() {
  lanes_->finish();
  fail("ffmpeg failed: " + lanes_->error());
}

void VideoSink::frame(CapturedFrame& frame) {
  if (!frame.selected()) return;
  if (!paced_) {
    if (dropper_.keep()) encode(frame.picture(), frame.view().number);
    return;
  }
  const display::Image& native = frame.picture();
  if (!last_picture_ || last_picture_->width != native.width || last_picture_->height != native.height ||
      last_picture_->rgb != native.rgb)
    last_picture_ = std::make_shared<const display::Image>(native);
  due_.clear();
  paced_->arrived({std::make_shared<const pc::FrameCopy>(frame.view()), last_picture_}, due_);
  for (const PacedRate::Shown& shown : due_) encode(*shown.picture, shown.number);
}

void VideoSink::encode(const display::Image& picture, std::uint64_t shown) {
  ++frames_;
  std::optional<VideoLanes::Place> place;
  try {
    place = lanes_->push(picture);
  } catch (const CannotStart& e) {
    fail(std::string(e.what()) + " (" + start_failure_hint(e, kInstallFfmpeg) + ")");
  } catch (const std::system_error& e) {
    fail(std::string("cannot start a thread: ") + e.what());
  }
  if (!place) {
    check_stop_signal();
    encoder_failed();
  }
  kept_.push_back({*place, shown});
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
  const std::string list = work_file("join.txt");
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
    if (!out) fail(std::string("the join's list: ") + std::strerror(errno));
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
  EncoderProgress joining(work_file("join.progress"), rate.per, rate.every);
  const std::vector<std::string> progress = joining.arguments();
  args.insert(args.end(), progress.begin(), progress.end());
  args.insert(args.end(), {"-f", format.muxer, "-y", ffmpeg_file_name(video_)});
  std::string said;
  try {
    PipedProcess ffmpeg(args, kWholeVideoTimeout);
    auto ended = std::async(std::launch::async, [&ffmpeg] { return ffmpeg.finish(); });
    while (ended.wait_for(kReportEvery) != std::future_status::ready)
      report_("joining", joining.frames(), kept_.size());
    said = ended.get();
  } catch (const CannotStart& e) {
    said = e.what();
  }
  check_stop_signal();
  if (!said.empty()) fail("ffmpeg failed: " + said);
  for (int l = 0; l < plan_.lanes; ++l) std::remove(lane_file(l).c_str());
}

void VideoSink::verify() {
  const Format& format = *format_of(settings_.path);
  std::string said, probed;
  try {
    PipedProcess ffprobe({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                          "stream=codec_name,width,height,nb_read_packets:format=format_name", "-of",
                          "default=noprint_wrappers=1", ffmpeg_file_name(video_)},
                         kWholeVideoTimeout, true);
    said = ffprobe.finish();
    probed = ffprobe.output();
  } catch (const CannotStart& e) {
    said = std::string(e.what()) + " (" + start_failure_hint(e, kInstallFfmpeg) + ")";
  }
  check_stop_signal();
  if (!said.empty()) fail("the finished video cannot be read back: " + said);
  const auto fields = probed_fields(probed);
  auto field = [&](const char* key) {
    const auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  };
  const std::string codec = format.lossless ? "ffv1" : "h264";
  std::string wrong;
  if (!names_muxer(field("format_name"), format.muxer))
    wrong = "its container is '" + field("format_name") + "', not " + format.muxer;
  else if (field("codec_name") != codec)
    wrong = "its codec is '" + field("codec_name") + "', not " + codec;
  else if (field("width") != std::to_string(settings_.width) || field("height") != std::to_string(settings_.height))
    wrong = "its size is " + field("width") + "x" + field("height");
  else if (field("nb_read_packets") != std::to_string(frames_))
    wrong = "it holds " + field("nb_read_packets") + " frames, not " + std::to_string(frames_);
  if (!wrong.empty()) fail("the finished video is not what was sent: " + wrong);
  if (joined_) verify_pictures();
}

// The first frames decoded, a lane's change among them, are the very pixels sent.
void VideoSink::verify_pictures() {
  const std::uint64_t count = std::min<std::uint64_t>(frames_, VideoLanes::kChecked);
  std::string said, hashes;
  try {
    PipedProcess ffmpeg(
        {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", ffmpeg_file_name(video_), "-map", "0:v:0",
         "-frames:v", std::to_string(count), "-pix_fmt", kPixelFormat, "-f", "framehash", "-hash", "CRC32", "pipe:1"},
        kWholeVideoTimeout, true);
    said = ffmpeg.finish();
    hashes = ffmpeg.output();
  } catch (const CannotStart& e) {
    said = e.what();
  }
  check_stop_signal();
  if (!said.empty()) fail("the finished video cannot be decoded: " + said);
  std::vector<std::string> decoded;
  for (std::size_t at = 0; at < hashes.size();) {
    std::size_t end = hashes.find('\n', at);
    if (end == std::string::npos) end = hashes.size();
    const std::string line = hashes.substr(at, end - at);
    const std::size_t comma = line.rfind(", ");
    if (!line.empty() && line[0] != '#' && comma != std::string::npos) decoded.push_back(line.substr(comma + 2));
    at = end + 1;
  }
  if (decoded.size() != count)
    fail("the finished video is not what was sent: " + std::to_string(decoded.size()) + " of its first " +
         std::to_string(count) + " frames decode");
  std::uint64_t ordinal = 0;
  for (const Stretch& s : stretches_) {
    for (std::uint64_t i = 0; i < s.frames && ordinal < count; ++i, ++ordinal) {
      const auto sent = lanes_->checksum({s.start.lane, s.start.index + i});
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08x", sent.value_or(0));
      if (sent && decoded[ordinal] != hex)
        fail("the finished video is not what was sent: frame " + std::to_string(ordinal) + " differs");
    }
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
  if (paced_) {
    due_.clear();
    paced_->end(due_);
    for (const PacedRate::Shown& shown : due_) encode(*shown.picture, shown.number);
  }
  // The encoders go on after the show has handed over its last frame.
  while (!lanes_->drained(kReportEvery)) {
    check_stop_signal();
    report_("encoding", encoded(), kept_.size());
  }
  if (!lanes_->finish()) {
    check_stop_signal();
    fail("ffmpeg failed: " + lanes_->error());
  }
  if (joined_) join();
  struct stat st {};
  if (stat(video_.c_str(), &st) != 0 || st.st_size == 0) fail("ffmpeg ended without writing the video");
  verify();
  lanes_.reset();
}

void VideoSink::commit() {
  if (target_.stream) {
    // Opened only now, and once: a pipe's reader sees the whole video or nothing.
    OutputFile out(settings_.path);
    std::ifstream in(video_, std::ios::binary);
    std::vector<char> chunk(std::size_t{1} << 20);
    while (in) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      if (in.gcount() > 0) out.write(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (!in.eof()) fail(std::string("cannot read the finished video: ") + std::strerror(errno));
    out.commit();
  } else {
    chmod(video_.c_str(), target_.mode);
    if (std::rename(video_.c_str(), settings_.path.c_str()) != 0) fail(std::strerror(errno));
  }
  abort();
}

}  // namespace capture
