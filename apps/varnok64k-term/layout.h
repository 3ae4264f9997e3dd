// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture goes in the terminal's cells: the largest 4:3 area, centred.
#pragma once

#include "apps/varnok64k-term/terminal.h"

namespace terminal {

struct Area {
  int col = 1, row = 1;  // top left, from 1
  int cols = 0, rows = 0;
  int cell_width = 0, cell_height = 0;  // pixels of one cell
};

// The 4:3 area in the rows above the last `reserved` ones. A terminal that gives no pixel
// size has cells twice as high as wide.
Area picture_area(const Size& size, int reserved);

// The 80x25 text screen's cells, centred; cols 0 when the terminal is too small for them.
Area text_area(const Size& size, int reserved);

}  // namespace terminal
