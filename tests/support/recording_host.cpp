// SPDX-License-Identifier: GPL-3.0-or-later
// A host for tests that keeps every frame.
#include "tests/support/recording_host.h"

#include "scene64k/main64k.h"

namespace testing_support {

std::string Frame::text_row(int row) const {
  std::string s;
  for (int col = 1; col <= 80; ++col) s += static_cast<char>(ch(col, row));
  return s;
}

void RecordingHost::frame(const pc::FrameView& view) { frames.emplace_back(view); }

void fresh_pc(RecordingHost& host) {
  pc::reset(&host);
  scene64k::Reinicia();
}

}  // namespace testing_support
