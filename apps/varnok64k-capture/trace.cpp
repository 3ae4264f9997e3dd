/*
 * Formats one frame as a JSON record whose checksums stand in for the screen and palette contents,
 * so that two runs can be compared frame by frame. The record is left open for the caller to
 * extend and close.
 */
#include "apps/varnok64k-capture/trace.h"

#include <zlib.h>

#include <cstdio>

namespace capture {

// Only the memory of the current mode counts: a change in the text buffer during graphics mode
// leaves the checksum as it was.
std::uint32_t screen_crc(const pc::FrameView& frame) {
  const bool graphics = frame.mode == pc::kModeGraphics;
  return static_cast<std::uint32_t>(crc32(0, graphics ? frame.screen : frame.text,
                                          graphics ? pc::kScreenBytes : pc::kTextBytes));
}

std::uint32_t palette_crc(const pc::FrameView& frame) {
  return static_cast<std::uint32_t>(crc32(0, frame.dac, pc::kDacBytes));
}

void append_record_fields(const pc::FrameView& frame, std::string& out) {
  // The retrace time in milliseconds, rounded to the microsecond in integers.
  const std::uint64_t us = (frame.time * 1000 + pc::kTicksPerMs / 2) / pc::kTicksPerMs;
  char buf[192];
  // The remainder is padded to three digits: 33005 microseconds print as 33.005, not 33.5.
  int n = std::snprintf(buf, sizeof buf,
                        "{\"frame\":%llu,\"ms\":%llu.%03llu,\"mode\":%d,\"scene\":\"%s\",\"screen\":\"%08x\","
                        "\"palette\":\"%08x\"",
                        static_cast<unsigned long long>(frame.number), static_cast<unsigned long long>(us / 1000),
                        static_cast<unsigned long long>(us % 1000), frame.mode, frame.scene, screen_crc(frame),
                        palette_crc(frame));
  out.append(buf, static_cast<std::size_t>(n));
  if (frame.mode == pc::kModeText) {
    n = std::snprintf(buf, sizeof buf, ",\"cursor\":[%d,%d]", frame.cursor_col, frame.cursor_row);
    out.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace capture
