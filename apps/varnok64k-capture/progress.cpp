#include "apps/varnok64k-capture/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace capture {

namespace {

constexpr std::chrono::milliseconds kRedraw{250};

}  // namespace

Progress::Progress(std::optional<std::uint64_t> total, bool stdout_written)
    : enabled_(isatty(STDERR_FILENO) == 1 && !(stdout_written && isatty(STDOUT_FILENO) == 1)),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      next_draw_(start_ + kRedraw) {}

Progress::~Progress() {
  if (width_ > 0) std::fputc('\n', stderr);
}

void Progress::frame(const pc::FrameView& view) {
  if (!enabled_) return;
  frames_ = view.number + 1;
  shown_ = view.time;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_draw_) return;
  next_draw_ = now + kRedraw;
  draw();
}

void Progress::draw() {
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double show_seconds = static_cast<double>(shown_) / pc::kTicksPerSecond;
  char line[128];
  int n;
  if (total_ && frames_ <= *total_)
    n = std::snprintf(line, sizeof line, "frame %llu/%llu", static_cast<unsigned long long>(frames_),
                      static_cast<unsigned long long>(*total_));
  else
    n = std::snprintf(line, sizeof line, "frame %llu", static_cast<unsigned long long>(frames_));
  std::string text(line, static_cast<std::size_t>(n));
  n = std::snprintf(line, sizeof line, ", %.1f s of show in %.1f s", show_seconds, elapsed);
  text.append(line, static_cast<std::size_t>(n));
  if (elapsed > 0) {
    n = std::snprintf(line, sizeof line, ", %.2fx real time", show_seconds / elapsed);
    text.append(line, static_cast<std::size_t>(n));
  }
  // Spaces wipe what a longer previous line left.
  const std::size_t width = text.size();
  if (width < width_) text.append(width_ - width, ' ');
  width_ = width;
  std::fprintf(stderr, "\r%s", text.c_str());
  std::fflush(stderr);
}

void Progress::finish() {
  if (width_ == 0) return;
  draw();
  std::fputc('\n', stderr);
  width_ = 0;
}

}  // namespace capture
