// SPDX-License-Identifier: GPL-3.0-or-later
// A host for tests: the emulated clock never waits and every frame is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/frame_copy.h"
#include "pc/machine.h"

namespace testing_support {

struct Frame : pc::FrameCopy {
  using FrameCopy::FrameCopy;

  std::uint8_t pixel(int x, int y) const { return bytes[y * 320 + x]; }
  // The character at column col, row row, both from 1.
  std::uint8_t ch(int col, int row) const { return bytes[pc::text_offset(col, row)]; }
  // Row row (from 1) of the text screen, trailing blanks kept.
  std::string text_row(int row) const;
};

class RecordingHost : public pc::Host {
 public:
  void frame(const pc::FrameView& view) override;
  std::vector<Frame> frames;
};

// A fresh PC whose frames go to host, and the show's shared state as the show starts, so that a
// scene called on its own begins as the driver would begin it.
void fresh_pc(RecordingHost& host);

}  // namespace testing_support
