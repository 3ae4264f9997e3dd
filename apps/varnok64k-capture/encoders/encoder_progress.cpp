// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the frame count from the tail of ffmpeg's progress file.
#include "apps/varnok64k-capture/encoders/encoder_progress.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "apps/varnok64k-capture/options/numbers.h"

namespace capture {

namespace {

// The reports are a few hundred bytes each: the end of the file holds the last whole one.
constexpr long kTail = 4096;

std::optional<std::uint64_t> value_of(std::string_view report, std::string_view key) {
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = std::min(report.find('\n', at), report.size());
    const std::string_view line = report.substr(at, end - at);
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
      return parse_whole(line.substr(key.size() + 1), 0, UINT64_MAX);
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::uint64_t reported_frames(std::string_view reports, long long per, long long every) {
  std::size_t last = reports.rfind("\nprogress=");
  // A report being written counts once its last line is whole.
  if (last != std::string_view::npos && reports.find('\n', last + 1) == std::string_view::npos)
    last = last == 0 ? std::string_view::npos : reports.rfind("\nprogress=", last - 1);
  if (last == std::string_view::npos) return 0;
  const std::size_t previous = reports.rfind("\nprogress=", last - (last > 0));
  const std::size_t start = previous == std::string_view::npos || previous >= last ? 0 : previous + 1;
  const std::string_view report = reports.substr(start, last + 1 - start);
  const std::uint64_t frames = value_of(report, "frame").value_or(0);
  if (reports.substr(last + 1, 12) == "progress=end") return frames;
  const auto out_us = value_of(report, "out_time_us");
  if (!out_us || frames == 0) return 0;
  // The frame that starts at out_time, and all before it: a hundredth of a frame's slack for
  // the rounding to microseconds.
  const double covered = static_cast<double>(*out_us) * static_cast<double>(per) / (static_cast<double>(every) * 1e6);
  return std::min(frames, static_cast<std::uint64_t>(covered + 0.01) + 1);
}

std::vector<std::string> EncoderProgress::arguments() const {
  return {"-progress", "file:" + path_, "-stats_period", "0.25"};
}

std::uint64_t EncoderProgress::frames() {
  std::FILE* file = std::fopen(path_.c_str(), "rb");
  if (!file) return frames_;
  std::string text(kTail, '\0');
  if (std::fseek(file, -kTail, SEEK_END) != 0) std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  // A leading newline lets the first report of the file be found as every later one is.
  text.insert(text.begin(), '\n');
  frames_ = std::max(frames_, reported_frames(text, per_, every_));
  return frames_;
}

void EncoderProgress::remove() const noexcept { std::remove(path_.c_str()); }

}  // namespace capture
