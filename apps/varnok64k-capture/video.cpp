#include "apps/varnok64k-capture/video.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "apps/varnok64k-capture/numbers.h"
#include "pc/machine.h"

namespace capture {

namespace {

constexpr int kMaxSide = 8192;

struct Format {
  const char* extension;
  const char* muxer;
  std::vector<std::string> codec;
};

// FFV1 keeps every RGB byte. H.264 is for players that know nothing else: 4:2:0 at a
// quality a viewer cannot tell from the source, BT.709 converted and tagged.
const Format kFormats[] = {
    {".mkv", "matroska", {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-slicecrc", "1", "-g", "1"}},
    {".avi", "avi", {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-slicecrc", "1", "-g", "1"}},
    {".mp4",
     "mp4",
     {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-c:v", "libx264", "-preset", "medium",
      "-crf", "8", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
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

std::vector<std::string> ffmpeg_arguments(const VideoSettings& settings, const Format& format,
                                          const std::string& output) {
  const std::string rate = settings.fps > 0 ? std::to_string(settings.fps)
                                            : std::to_string(pc::kTicksPerSecond) + "/" +
                                                  std::to_string(pc::kTicksPerRetrace);
  std::vector<std::string> args{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-f", "rawvideo",
                                "-pixel_format", "rgb24", "-video_size",
                                std::to_string(settings.width) + "x" + std::to_string(settings.height),
                                "-framerate", rate, "-i", "pipe:0"};
  args.insert(args.end(), format.codec.begin(), format.codec.end());
  args.insert(args.end(), {"-f", format.muxer, "-y", output});
  return args;
}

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

std::string check_video_settings(const VideoSettings& settings) {
  const Format* format = format_of(settings.path);
  if (!format) return "'" + settings.path + "' must end in .mkv or .avi (lossless) or .mp4";
  if (std::string(format->extension) == ".mp4" && (settings.width % 2 || settings.height % 2))
    return "an .mp4 needs an even width and height";
  return "";
}

VideoSink::VideoSink(const VideoSettings& settings)
    : FileSink(settings.path), settings_(settings), dropper_(settings.fps) {
  file_.close();  // ffmpeg writes it
  try {
    ffmpeg_ = std::make_unique<PipedProcess>(
        ffmpeg_arguments(settings_, *format_of(settings_.path), ffmpeg_file_name(file_.path())));
  } catch (const std::runtime_error& e) {
    throw OutputError(settings_.path + ": " + e.what() + " (the ffmpeg program makes videos; install Debian's ffmpeg)");
  }
  scaler_ = std::make_unique<ParallelScaler>(settings_.width, settings_.height, [this](const display::Image& p) {
    if (ffmpeg_->write(p.rgb.data(), p.rgb.size())) return true;
    write_error_ = errno;
    return false;
  });
}

VideoSink::~VideoSink() { abort(); }

void VideoSink::abort() noexcept {
  // The encoder goes first: it releases a write that the scaler's thread is blocked in.
  if (ffmpeg_) ffmpeg_->kill();
  scaler_.reset();
  ffmpeg_.reset();
  file_.abort();
}

void VideoSink::fail() {
  scaler_.reset();
  const std::string said = ffmpeg_->finish();
  abort();
  throw OutputError(settings_.path + ": ffmpeg failed: " + (said.empty() ? std::strerror(write_error_) : said));
}

void VideoSink::frame(CapturedFrame& frame) {
  if (!frame.selected() || !dropper_.keep()) return;
  ++frames_;
  if (!scaler_->push(frame.picture())) fail();
}

void VideoSink::finish() {
  if (!scaler_->finish()) fail();
  scaler_.reset();
  const std::string said = ffmpeg_->finish();
  ffmpeg_.reset();
  if (!said.empty()) {
    abort();
    throw OutputError(settings_.path + ": ffmpeg failed: " + said);
  }
  struct stat st {};
  if (!file_.direct() && (stat(file_.path().c_str(), &st) != 0 || st.st_size == 0)) {
    abort();
    throw OutputError(settings_.path + ": ffmpeg ended without writing the video");
  }
}

}  // namespace capture
