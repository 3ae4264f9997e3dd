// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's trace fields: number, time, scene, mode and a CRC of its screen, reused while the
// screen stays the same.
#include "apps/varnok64k-capture/outputs/trace.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace capture {

std::uint32_t TraceRecords::screen_crc(const pc::FrameView& frame) {
  const bool graphics = frame.mode == pc::kModeGraphics;
  const std::uint8_t* bytes = graphics ? frame.screen : frame.text;
  const std::size_t size = graphics ? pc::kScreenBytes : pc::kTextBytes;
  if (frame.mode == last_mode_ && last_screen_.size() == size && std::memcmp(bytes, last_screen_.data(), size) == 0)
    return last_crc_;
  last_mode_ = frame.mode;
  last_screen_.assign(bytes, bytes + size);
  last_crc_ = static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
  return last_crc_;
}

void TraceRecords::append_fields(const pc::FrameView& frame, std::string& out) {
  // The retrace time in milliseconds, rounded to the microsecond in integers.
  const std::uint64_t us = (frame.time * 1000 + pc::kTicksPerMs / 2) / pc::kTicksPerMs;
  const auto palette_crc = static_cast<std::uint32_t>(crc32(0, frame.dac, pc::kDacBytes));
  char buf[192];
  int n = std::snprintf(buf, sizeof buf,
                        "{\"frame\":%llu,\"ms\":%llu.%03llu,\"mode\":%d,\"scene\":\"%s\",\"screen\":\"%08x\","
                        "\"palette\":\"%08x\"",
                        static_cast<unsigned long long>(frame.number), static_cast<unsigned long long>(us / 1000),
                        static_cast<unsigned long long>(us % 1000), frame.mode, frame.scene, screen_crc(frame),
                        palette_crc);
  out.append(buf, static_cast<std::size_t>(n));
  if (frame.mode == pc::kModeText) {
    n = std::snprintf(buf, sizeof buf, ",\"cursor\":[%d,%d]", frame.cursor_col, frame.cursor_row);
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace capture
