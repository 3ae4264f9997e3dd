// SPDX-License-Identifier: GPL-3.0-or-later
// Copying a frame's screen or text bytes, its palette, cursor and scene out of the view.
#include "pc/frame_copy.h"

#include <algorithm>

namespace pc {

FrameCopy& FrameCopy::operator=(const FrameView& view) {
  number = view.number;
  time = view.time;
  mode = view.mode;
  const bool graphics = mode == kModeGraphics;
  const std::uint8_t* from = graphics ? view.screen : view.text;
  bytes.assign(from, from + (graphics ? kScreenBytes : kTextBytes));
  std::copy_n(view.dac, kDacBytes, dac.begin());
  cursor_col = view.cursor_col;
  cursor_row = view.cursor_row;
  scene = view.scene;
  return *this;
}

FrameView FrameCopy::view() const {
  const bool graphics = mode == kModeGraphics;
  return FrameView{number,
                   time,
                   mode,
                   graphics ? bytes.data() : nullptr,
                   graphics ? nullptr : bytes.data(),
                   dac.data(),
                   cursor_col,
                   cursor_row,
                   scene.c_str()};
}

}  // namespace pc
