#include "tests/support/recording_host.h"

#include <algorithm>

namespace testing_support {

std::string Frame::text_row(int row) const {
  std::string s;
  for (int col = 1; col <= 80; ++col) s += static_cast<char>(ch(col, row));
  return s;
}

void RecordingHost::frame(const pc::FrameView& view) {
  Frame f;
  f.number = view.number;
  f.time = view.time;
  f.mode = view.mode;
  const bool graphics = view.mode == pc::kModeGraphics;
  const std::uint8_t* src = graphics ? view.screen : view.text;
  f.pixels.assign(src, src + (graphics ? pc::kScreenBytes : pc::kTextBytes));
  std::copy_n(view.dac, pc::kDacBytes, f.dac.begin());
  f.cursor_col = view.cursor_col;
  f.cursor_row = view.cursor_row;
  f.scene = view.scene;
  frames.push_back(std::move(f));
}

void fresh_pc(RecordingHost& host) { pc::reset(&host); }

}  // namespace testing_support
