// A host for tests: the emulated clock never waits and every frame is kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace testing_support {

struct Frame {
  std::uint64_t number;
  pc::Ticks time;
  std::uint8_t mode;
  std::vector<std::uint8_t> pixels;  // 64000 screen bytes or 4000 text bytes
  std::array<std::uint8_t, pc::kDacBytes> dac;
  int cursor_col, cursor_row;
  std::string scene;

  std::uint8_t pixel(int x, int y) const { return pixels[y * 320 + x]; }
  // The character at column col, row row, both from 1.
  std::uint8_t ch(int col, int row) const { return pixels[((row - 1) * 80 + col - 1) * 2]; }
  // Row row (from 1) of the text screen, trailing blanks kept.
  std::string text_row(int row) const;
};

class RecordingHost : public pc::Host {
 public:
  void frame(const pc::FrameView& view) override;
  std::vector<Frame> frames;
};

// A fresh PC whose frames go to host; the show's own state is left as it is.
void fresh_pc(RecordingHost& host);

}  // namespace testing_support
