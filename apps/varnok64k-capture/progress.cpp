// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the progress line at most four times a second: frames, share done and time left.
#include "apps/varnok64k-capture/progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace capture {

namespace {

constexpr std::chrono::milliseconds kRedraw{250};
// Runs shorter than this end before an estimate of what is left would settle.
constexpr double kLongRun = 2.0;  // seconds
// The rate follows the pace of about the last this many seconds.
constexpr double kSmoothing = 5.0;
// Counts this far apart in time make one measure of the rate.
constexpr double kMeasureEvery = 0.2;  // seconds

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The patterns take one or two doubles; a pattern with one ignores b. The text has to fit in 63
// characters, because n is used as its length.
std::string format(const char* pattern, double a, double b = 0) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, pattern, a, b);
  return std::string(text, static_cast<std::size_t>(n));
}

// Built piecewise: GCC 12 misreports a restrict overlap in concatenation chains.
std::string frames(std::uint64_t done, std::optional<std::uint64_t> total) {
  std::string text = "frame ";
  text += std::to_string(done);
  if (total) {
    text += '/';
    text += std::to_string(*total);
  }
  return text;
}

// What the frames written show, at the VGA's rate: the speed is of the written frames.
double seconds_of(std::uint64_t frames) {
  return static_cast<double>(frames * pc::kTicksPerRetrace) / pc::kTicksPerSecond;
}

}  // namespace

Progress::Progress(std::optional<std::uint64_t> total, bool stdout_written)
    : enabled_(shown(stdout_written)),
      total_(total && *total > 0 ? total : std::nullopt),
      start_(std::chrono::steady_clock::now()),
      next_draw_(start_ + kRedraw) {}

bool Progress::shown(bool stdout_written) {
  // Output written to a terminal would be mixed with the line, while output redirected to a file
  // or pipe does not disturb it.
  return isatty(STDERR_FILENO) == 1 && !(stdout_written && isatty(STDOUT_FILENO) == 1);
}

Progress::~Progress() {
  if (width_ > 0) std::fputc('\n', stderr);
}

void Progress::frame(const pc::FrameView&, bool counted) {
  if (!enabled_) return;
  // Stored before counting this frame, so entry n leaves frame n out. If only frames 2 and 3 of 0
  // to 4 are counted, the entries are 0, 0, 0, 1, 2, and draw(3) reports 1.
  counted_before_.push_back(counted_);
  if (counted) ++counted_;
}

bool Progress::due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_draw_) return false;
  // Set from now, not from the missed time, so a late call is not followed by a burst of lines.
  next_draw_ = now + kRedraw;
  return true;
}

void Progress::measure(std::uint64_t done) {
  const auto now = std::chrono::steady_clock::now();
  if (!measured_ || done < *measured_) {
    measured_ = done;
    measured_at_ = now;
    return;
  }
  const double dt = std::chrono::duration<double>(now - measured_at_).count();
  if (dt < kMeasureEvery) return;
  const double pace = static_cast<double>(done - *measured_) / dt;
  rate_ = rate_ > 0 ? rate_ + (pace - rate_) * (1 - std::exp(-dt / kSmoothing)) : pace;
  measured_ = done;
  measured_at_ = now;
}

std::string Progress::share(std::uint64_t done, std::uint64_t total) {
  if (done > total) return "";
  measure(done);
  const double part = static_cast<double>(done) / static_cast<double>(total);
  if (since(start_) < kLongRun || rate_ <= 0 || done == total) return format(" (%.0f%%)", 100 * part);
  return format(" (%.0f%%, about %.0f s left)", 100 * part, static_cast<double>(total - done) / rate_);
}

void Progress::draw(std::uint64_t complete) {
  if (!enabled_) return;
  const std::uint64_t done = complete < counted_before_.size() ? counted_before_[complete] : counted_;
  const double elapsed = since(start_);
  const double show = seconds_of(done);
  std::string text = frames(done, total_);
  if (total_) text += share(done, *total_);
  text += format(", %.1f s of show written in %.1f s", show, elapsed);
  if (elapsed > 0) text += format(", %.2fx real time", show / elapsed);
  put(std::move(text));
}

void Progress::draw_stage(const std::string& output, const char* doing, std::uint64_t done, std::uint64_t total) {
  const std::string stage = output + ": " + doing;
  if (stage != stage_) {
    stage_ = stage;
  } else if (!due()) {
    return;
  }
  if (!enabled_) return;
  std::string text = stage;
  text += ", ";
  text += frames(done, total);
  text += share(done, total);
  text += format(", %.1f s in all", since(start_));
  put(std::move(text));
}

void Progress::finish() {
  if (!enabled_) return;
  const double elapsed = since(start_);
  const double show = seconds_of(counted_);
  std::string text = frames(counted_, total_) + format(", %.1f s of show written in %.1f s", show, elapsed);
  if (elapsed > 0) text += format(", %.2fx real time", show / elapsed);
  text += "; every output complete";
  put(std::move(text));
  std::fputc('\n', stderr);
  // The line is closed, so the destructor adds no second line end.
  width_ = 0;
}

void Progress::put(std::string text) {
  // Spaces wipe what a longer previous line left.
  const std::size_t width = text.size();
  if (width < width_) text.append(width_ - width, ' ');
  // The width without the padding is kept: after 40 characters, a text of 35 gets 5 spaces, and
  // the next one is compared with 35.
  width_ = width;
  std::fprintf(stderr, "\r%s", text.c_str());
  std::fflush(stderr);
}

}  // namespace capture
