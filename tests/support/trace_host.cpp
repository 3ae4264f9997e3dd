// SPDX-License-Identifier: GPL-3.0-or-later
// A host that writes each frame down as the capture tool's trace does.
#include "tests/support/trace_host.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace testing_support {

namespace {

std::string crc_of(const std::uint8_t* bytes, std::size_t size) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lx", crc32(0, bytes, static_cast<uInt>(size)));
  return hex;
}

}  // namespace

TraceRecord TraceHost::record(const pc::FrameView& view) {
  const bool graphics = view.mode == pc::kModeGraphics;
  const std::uint8_t* screen = graphics ? view.screen : view.text;
  const std::size_t size = graphics ? pc::kScreenBytes : pc::kTextBytes;
  if (!std::equal(screen, screen + size, last_screen_.begin(), last_screen_.end())) {
    last_screen_.assign(screen, screen + size);
    last_crc_ = crc_of(screen, size);
  }
  TraceRecord r;
  r.frame = view.number;
  // The retrace time in milliseconds, rounded to the microsecond, as the trace file writes it.
  const pc::Ticks us = (view.time * 1000 + pc::kTicksPerMs / 2) / pc::kTicksPerMs;
  r.ms = static_cast<double>(us) / 1000;
  r.mode = view.mode;
  r.scene = view.scene;
  r.screen = last_crc_;
  r.palette = crc_of(view.dac, pc::kDacBytes);
  if (!graphics) {
    r.cursor_col = view.cursor_col;
    r.cursor_row = view.cursor_row;
  }
  return r;
}

}  // namespace testing_support
