// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace capture {

namespace {

constexpr std::chrono::milliseconds kRedraw{250};
// Runs shorter than this end before an estimate of what is left would settle.
constexpr double kLongRun = 2.0;  // seconds

}  // namespace

Progress::Progress(std::optional<std::uint64_t> total, bool stdout_written)
    : enabled_(shown(stdout_written)),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      next_draw_(start_ + kRedraw) {}

bool Progress::shown(bool stdout_written) {
  return isatty(STDERR_FILENO) == 1 && !(stdout_written && isatty(STDOUT_FILENO) == 1);
}

Progress::~Progress() {
  if (width_ > 0) std::fputc('\n', stderr);
}

void Progress::frame(const pc::FrameView& view, bool counted) {
  if (!enabled_) return;
  if (counted) ++counted_;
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
  const bool of_total = total_ && *total_ > 0 && counted_ <= *total_;
  if (of_total)
    n = std::snprintf(line, sizeof line, "frame %llu/%llu", static_cast<unsigned long long>(counted_),
                      static_cast<unsigned long long>(*total_));
  else
    n = std::snprintf(line, sizeof line, "frame %llu", static_cast<unsigned long long>(counted_));
  std::string text(line, static_cast<std::size_t>(n));
  if (of_total && elapsed >= kLongRun) {
    const double done = static_cast<double>(counted_) / static_cast<double>(*total_);
    n = std::snprintf(line, sizeof line, " (%.0f%%", 100 * done);
    text.append(line, static_cast<std::size_t>(n));
    if (counted_ > 0 && counted_ < *total_) {
      n = std::snprintf(line, sizeof line, ", %.0f s left", elapsed * (1 - done) / done);
      text.append(line, static_cast<std::size_t>(n));
    }
    text += ')';
  }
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
  if (!enabled_) return;
  draw();
  std::fputc('\n', stderr);
  width_ = 0;
}

}  // namespace capture
