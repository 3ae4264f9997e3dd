#include "apps/varnok64k-capture/capture_host.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "apps/common/png_file.h"
#include "apps/varnok64k-capture/trace.h"
#include "pc/keyboard.h"

namespace capture {

namespace {

void make_directory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) throw OutputError(dir + ": cannot create directory: " + ec.message());
}

void write_file(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw OutputError(path + ": " + std::strerror(errno));
  const bool written = std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    const int err = errno;
    frontend::remove_partial(path);
    throw OutputError(path + ": " + std::strerror(err));
  }
}

}  // namespace

CaptureHost::CaptureHost(const Settings& settings) : settings_(settings), progress_(settings.frames.end()) {
  if (!settings_.dump_dir.empty()) make_directory(settings_.dump_dir);
  if (!settings_.png_dir.empty()) make_directory(settings_.png_dir);
  if (settings_.trace_path == "-") {
    trace_ = stdout;
  } else if (!settings_.trace_path.empty()) {
    trace_ = std::fopen(settings_.trace_path.c_str(), "w");
    if (!trace_) throw OutputError(settings_.trace_path + ": " + std::strerror(errno));
  }
  if (trace_) std::setvbuf(trace_, nullptr, _IOFBF, 1 << 20);
  if (settings_.video) video_ = std::make_unique<Video>(*settings_.video);
  if (!settings_.contact_sheet_path.empty()) sheet_.emplace();
}

CaptureHost::~CaptureHost() {
  if (trace_ && trace_ != stdout) std::fclose(trace_);
}

std::string CaptureHost::frame_path(const std::string& dir, std::uint64_t frame, const char* extension) const {
  char name[32];
  std::snprintf(name, sizeof name, "/%06llu.%s", static_cast<unsigned long long>(frame), extension);
  return dir + name;
}

void CaptureHost::frame(const pc::FrameView& view) {
  const bool selected = settings_.frames.contains(view.number);
  const bool dump = selected && !settings_.dump_dir.empty();
  if (trace_ || dump) {
    record_.clear();
    records_.append_fields(view, record_);
  }
  if (trace_) {
    std::fwrite(record_.data(), 1, record_.size(), trace_);
    std::fputs("}\n", trace_);
    if (std::ferror(trace_)) throw OutputError(settings_.trace_path + ": " + std::strerror(errno));
  }
  if (dump) write_dump(view, record_);
  if (selected && (!settings_.png_dir.empty() || video_ || sheet_)) {
    display::render(view, native_);
    if (!settings_.png_dir.empty()) write_png(view);
    if (video_) video_->add(native_);
    if (sheet_) sheet_->add(view, native_);
  }
  progress_.frame(view);
  if (settings_.key_at_frame && *settings_.key_at_frame == view.number) pc::press_key_at(view.time);
  if (settings_.until_frame && *settings_.until_frame == view.number) throw pc::Stop{};
}

void CaptureHost::write_dump(const pc::FrameView& view, const std::string& record) {
  std::string json = record + ",\"dac\":[";
  for (int i = 0; i < pc::kDacBytes; ++i) {
    if (i) json += ',';
    json += std::to_string(view.dac[i]);
  }
  json += "]}\n";
  write_file(frame_path(settings_.dump_dir, view.number, "json"), json.data(), json.size());
  const bool graphics = view.mode == pc::kModeGraphics;
  write_file(frame_path(settings_.dump_dir, view.number, "bin"), graphics ? view.screen : view.text,
             graphics ? pc::kScreenBytes : pc::kTextBytes);
}

void CaptureHost::write_png(const pc::FrameView& view) {
  const int width = native_.width * settings_.scale;
  const int height = settings_.aspect ? width * 3 / 4 : native_.height * settings_.scale;
  std::string error;
  if (!frontend::write_png(frame_path(settings_.png_dir, view.number, "png"),
                           display::scale_4_3(native_, width, height), error))
    throw OutputError(error);
}

void CaptureHost::finish() {
  progress_.finish();
  if (video_) {
    video_->finish();
    video_.reset();
  }
  if (sheet_) sheet_->write(settings_.contact_sheet_path);
  if (!trace_) return;
  const bool flushed = std::fflush(trace_) == 0 && !std::ferror(trace_);
  const int err = errno;
  bool closed = true;
  if (trace_ != stdout) closed = std::fclose(trace_) == 0;
  trace_ = nullptr;
  if (!flushed || !closed) throw OutputError(settings_.trace_path + ": " + std::strerror(err));
}

}  // namespace capture
