// SPDX-License-Identifier: GPL-3.0-or-later
// Brings the terminal from the cells it shows to the next ones, rewriting only the cells that
// changed, and leaves the terminal's cursor where the picture's cursor is (hidden when none).
#pragma once

#include <string>

#include "apps/varnok64k-term/cells.h"

namespace terminal {

class CellWriter {
 public:
  // The cells go with their top left at column left, row top (both from 1).
  void place(int left, int top);
  // The terminal's screen is unknown (cleared, resized, drawn over): the next frame is written whole.
  void forget() { shown_.cols = shown_.rows = 0; }
  // Appends what turns the screen into `next`.
  void write(const Cells& next, Depth depth, std::string& out);

 private:
  Cells shown_;
  int left_ = 1, top_ = 1;
};

}  // namespace terminal
