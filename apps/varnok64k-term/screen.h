// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal is sent for a frame: the text screen as characters where it fits, every
// other picture as graphics in the largest 4:3 area; and the status line in the bottom row.
#pragma once

#include <string>
#include <vector>

#include "apps/varnok64k-term/cell_writer.h"
#include "apps/varnok64k-term/graphics.h"
#include "apps/varnok64k-term/terminal.h"
#include "pc/frame_copy.h"

namespace terminal {

class Screen {
 public:
  Screen(Graphics& graphics, Protocol protocol, Depth depth, Charset charset)
      : graphics_(graphics), protocol_(protocol), depth_(depth), charset_(charset) {}

  // The terminal has this size (at the start, and after each resize): the next frame is drawn whole.
  void resize(const Size& size);
  // Brings the terminal to this frame, `picture` being its rendering.
  std::string frame(const pc::FrameCopy& frame, const display::Image& picture);
  // The status line's text (empty: none); drawn by the next frame() or status().
  std::string status(const std::string& text);
  // Lines over the middle of the picture (the help), drawn after a frame; the next frame is drawn whole.
  std::string overlay(const std::vector<std::string>& lines);
  // Whether the last text frame did not fit as text, and went as a picture.
  bool text_as_picture() const { return text_as_picture_; }
  // Whether the picture must be drawn again (a status line over it went away).
  bool redraw_wanted() const { return redraw_; }

 private:
  enum class Shown { Nothing, Text, Symbols, Image };
  void switch_to(Shown shown, std::string& out);
  void draw_status(std::string& out);

  Graphics& graphics_;
  const Protocol protocol_;
  const Depth depth_;
  const Charset charset_;
  Size size_;
  Area text_, picture_;
  Shown shown_ = Shown::Nothing;
  bool configured_ = false;
  bool text_as_picture_ = false;
  CellWriter writer_;
  Cells cells_;
  std::string status_;
  bool status_drawn_ = false;
  bool redraw_ = false;
};

}  // namespace terminal
