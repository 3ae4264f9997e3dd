// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the animated PNG's chunks around image data that libpng compresses: the signature and
// the first frame's header chunks, acTL, then fcTL and IDAT or fdAT for each frame, and IEND.
#include "apps/varnok64k-capture/encoders/apng.h"

#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "apps/common/png_file.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "pc/machine.h"

namespace capture {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint16_t kLongestDelay = 65535;  // ms, the most a delay's 16-bit numerator holds

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Each chunk of a PNG in memory: its type and data.
template <typename Each>
void each_chunk(const std::vector<std::uint8_t>& png, Each each) {
  for (std::size_t at = sizeof kSignature; at + 12 <= png.size();) {
    const std::uint32_t length = get32(&png[at]);
    each(reinterpret_cast<const char*>(&png[at + 4]), png.begin() + static_cast<std::ptrdiff_t>(at + 8), length);
    at += std::size_t{length} + 12;
  }
}

// The image data of a PNG in memory: its IDAT chunks' data, one zlib stream.
std::vector<std::uint8_t> image_data(const std::vector<std::uint8_t>& png) {
  std::vector<std::uint8_t> data;
  each_chunk(png, [&](const char* type, auto from, std::uint32_t length) {
    if (std::memcmp(type, "IDAT", 4) == 0) data.insert(data.end(), from, from + length);
  });
  return data;
}

// A chunk as the file holds it: length, type, data and CRC.
std::vector<std::uint8_t> chunk_bytes(const char type[4], const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + 12);
  put32(out, static_cast<std::uint32_t>(data.size()));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4))));
  return out;
}

// The end of n selected frames in whole milliseconds, rounded to the nearest.
std::uint64_t end_ms(std::uint64_t n) {
  return (2 * n * pc::kTicksPerRetrace * 1000 + pc::kTicksPerSecond) / (2 * pc::kTicksPerSecond);
}

}  // namespace

bool is_animated_png(const std::string& path) {
  return strcasecmp(std::filesystem::path(path).extension().c_str(), ".apng") == 0;
}

namespace {

// The target, once known to be no pipe or device, which the file is not opened on: that would
// wait for a reader.
const std::string& file_only(const std::string& path) {
  if (examine_target(path).stream)
    throw OutputError(path + ": an animated PNG is written into a file, not a pipe or a device");
  return path;
}

}  // namespace

ApngSink::ApngSink(const VideoSettings& settings)
    : FileSink(file_only(settings.path)),
      settings_(settings),
      lanes_(settings.path, usable_cores(), common::PngEffort::kSmallest) {}

void ApngSink::chunk(const char type[4], const std::vector<std::uint8_t>& data) {
  const std::vector<std::uint8_t> out = chunk_bytes(type, data);
  file_.write(out.data(), out.size());
  offset_ += out.size();
}

void ApngSink::frame_control(int x, int y, int width, int height, std::uint16_t ms) {
  std::vector<std::uint8_t> fctl;
  put32(fctl, sequence_++);
  for (int v : {width, height, x, y}) put32(fctl, static_cast<std::uint32_t>(v));
  for (std::uint16_t v : {ms, std::uint16_t{1000}}) {
    fctl.push_back(static_cast<std::uint8_t>(v >> 8));
    fctl.push_back(static_cast<std::uint8_t>(v));
  }
  fctl.push_back(0);  // dispose: none, the next frame is drawn over this one
  fctl.push_back(0);  // blend: source, every pixel of the rectangle replaced
  chunk("fcTL", fctl);
  ++frames_written_;
}

void ApngSink::write_frame(const Frame& frame, const std::vector<std::uint8_t>& data) {
  const std::uint64_t ms = end_ms(*frame.end) - written_ms_;
  written_ms_ += ms;
  // A frame longer than a delay holds goes on as frames of one unchanged pixel.
  std::uint64_t left = ms;
  bool first = true;
  while (first || left > 0) {
    const auto now = static_cast<std::uint16_t>(std::min<std::uint64_t>(left, kLongestDelay));
    left -= now;
    const std::vector<std::uint8_t>* image = &data;
    std::vector<std::uint8_t> pixel_data;
    if (first) {
      frame_control(frame.x, frame.y, frame.width, frame.height, now);
    } else {
      display::Image pixel{1, 1, {frame.corner[0], frame.corner[1], frame.corner[2]}};
      std::string error;
      if (!common::encode_png(pixel, png_, error)) throw OutputError(settings_.path + ": " + error);
      frame_control(0, 0, 1, 1, now);
      pixel_data = image_data(png_);
      image = &pixel_data;
    }
    if (frames_written_ == 1) {
      chunk("IDAT", *image);
    } else {
      std::vector<std::uint8_t> fdat;
      fdat.reserve(image->size() + 4);
      put32(fdat, sequence_++);
      fdat.insert(fdat.end(), image->begin(), image->end());
      chunk("fdAT", fdat);
    }
    first = false;
  }
}

void ApngSink::write_ready(bool wait) {
  while (true) {
    while (const auto encoded = lanes_.take(wait && ready_.size() < queued_.size()))
      ready_.push_back(image_data(*encoded->png));
    if (ready_.empty() || !queued_.front().end) return;
    write_frame(queued_.front(), ready_.front());
    queued_.pop_front();
    ready_.pop_front();
  }
}

void ApngSink::frame(CapturedFrame& frame) {
  if (!frame.selected()) return;
  display::Image picture = display::scale_4_3(frame.picture(), settings_.width, settings_.height);
  const std::uint64_t index = frames_++;
  // The rectangle that changed; none: the frame before lasts longer.
  int x0 = 0, y0 = 0, x1 = picture.width, y1 = picture.height;
  if (index > 0) {
    const std::size_t row = static_cast<std::size_t>(picture.width) * 3;
    const auto row_differs = [&](int y) {
      return std::memcmp(&picture.rgb[y * row], &previous_.rgb[y * row], row) != 0;
    };
    while (y0 < y1 && !row_differs(y0)) ++y0;
    if (y0 == y1) return;
    while (!row_differs(y1 - 1)) --y1;
    const auto column_differs = [&](int x) {
      for (int y = y0; y < y1; ++y)
        if (std::memcmp(&picture.rgb[y * row + x * 3], &previous_.rgb[y * row + x * 3], 3) != 0) return true;
      return false;
    };
    while (!column_differs(x0)) ++x0;
    while (!column_differs(x1 - 1)) --x1;
    queued_.back().end = index;
  }
  display::Image part{x1 - x0, y1 - y0, {}};
  part.rgb.reserve(static_cast<std::size_t>(part.width) * part.height * 3);
  for (int y = y0; y < y1; ++y) {
    const auto from = picture.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * picture.width + x0) * 3;
    part.rgb.insert(part.rgb.end(), from, from + static_cast<std::ptrdiff_t>(part.width) * 3);
  }
  Frame queued{index, std::nullopt, x0, y0, part.width, part.height, {}};
  std::copy(picture.rgb.begin(), picture.rgb.begin() + 3, queued.corner);
  queued_.push_back(queued);
  if (index > 0) {
    // Memory stays bounded: the show waits for the oldest frame in flight.
    while (lanes_.full()) {
      ready_.push_back(image_data(*lanes_.take(true)->png));
      write_ready(false);
    }
    lanes_.push_as_is(index, std::move(part));
    write_ready(false);
  } else {
    std::string error;
    if (!common::encode_png(part, png_, error, common::PngEffort::kSmallest))
      throw OutputError(settings_.path + ": " + error);
    ready_.push_back(image_data(png_));
    // The first frame's chunks before its image data, its size among them, are the file's.
    file_.write(kSignature, sizeof kSignature);
    offset_ += sizeof kSignature;
    each_chunk(png_, [&](const char* type, auto from, std::uint32_t length) {
      if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) return;
      chunk(type, std::vector<std::uint8_t>(from, from + length));
      if (std::memcmp(type, "IHDR", 4) != 0) return;
      // The frame count is known only at the end: written there, in place.
      actl_at_ = offset_;
      chunk("acTL", std::vector<std::uint8_t>(8, 0));
    });
  }
  previous_ = std::move(picture);
}

void ApngSink::finish() {
  if (!queued_.empty()) queued_.back().end = frames_;
  write_ready(true);
  chunk("IEND", {});
  std::vector<std::uint8_t> plays;
  put32(plays, frames_written_);
  put32(plays, 0);  // plays: for ever
  const std::vector<std::uint8_t> actl = chunk_bytes("acTL", plays);
  file_.write_at(actl_at_, actl.data(), actl.size());
  file_.close();
}

}  // namespace capture
