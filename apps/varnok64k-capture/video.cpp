#include "apps/varnok64k-capture/video.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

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
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out >= 2 && out <= kMaxSide;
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

// A new empty file beside the target, with the permissions an ordinary new file gets.
std::string make_temp_beside(const std::string& target) {
  std::string templ = target + ".partial-XXXXXX";
  const int fd = mkstemp(templ.data());
  if (fd < 0) throw OutputError(target + ": " + std::strerror(errno));
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return templ;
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
  return size;
}

std::string check_video_settings(const VideoSettings& settings) {
  const Format* format = format_of(settings.path);
  if (!format) return "'" + settings.path + "' must end in .mkv or .avi (lossless) or .mp4";
  if (std::string(format->extension) == ".mp4" && (settings.width % 2 || settings.height % 2))
    return "an .mp4 needs an even width and height";
  return "";
}

Video::Video(const VideoSettings& settings) : settings_(settings), dropper_(settings.fps) {
  std::error_code ec;
  if (std::filesystem::is_directory(settings_.path, ec)) throw OutputError(settings_.path + ": is a directory");
  // A reader that has gone away shows as a failed write, not as a signal.
  signal(SIGPIPE, SIG_IGN);
  temp_path_ = make_temp_beside(settings_.path);
  try {
    ffmpeg_ = std::make_unique<PipedProcess>(ffmpeg_arguments(settings_, *format_of(settings_.path), temp_path_));
  } catch (const std::runtime_error& e) {
    std::remove(temp_path_.c_str());
    throw OutputError(settings_.path + ": " + e.what() + " (the ffmpeg program makes videos; install Debian's ffmpeg)");
  }
  scaler_ = std::make_unique<ParallelScaler>(settings_.width, settings_.height, [this](const display::Image& p) {
    if (ffmpeg_->write(p.rgb.data(), p.rgb.size())) return true;
    write_error_ = errno;
    return false;
  });
}

Video::~Video() {
  if (ffmpeg_) abandon();
}

void Video::abandon() {
  ffmpeg_->kill();
  scaler_.reset();
  ffmpeg_.reset();
  std::remove(temp_path_.c_str());
}

void Video::fail() {
  scaler_.reset();
  const std::string said = ffmpeg_->finish();
  abandon();
  throw OutputError(settings_.path + ": ffmpeg failed: " + (said.empty() ? std::strerror(write_error_) : said));
}

void Video::add(const display::Image& native) {
  if (!dropper_.keep()) return;
  ++written_;
  if (!scaler_->push(native)) fail();
}

void Video::finish() {
  if (!scaler_->finish()) fail();
  scaler_.reset();
  const std::string said = ffmpeg_->finish();
  ffmpeg_.reset();
  if (!said.empty() || written_ == 0) {
    std::remove(temp_path_.c_str());
    throw OutputError(settings_.path + (written_ == 0 ? ": no frame was selected" : ": ffmpeg failed: " + said));
  }
  if (std::rename(temp_path_.c_str(), settings_.path.c_str()) != 0) {
    const int err = errno;
    std::remove(temp_path_.c_str());
    throw OutputError(settings_.path + ": " + std::strerror(err));
  }
}

}  // namespace capture
