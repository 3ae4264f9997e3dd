// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's and the text screen's places in the terminal's cells.
#include "apps/varnok64k-term/layout.h"

#include <algorithm>
#include <cmath>

#include "pc/machine.h"

namespace terminal {

namespace {

// Centres a block of cells in the usable rows and works out one cell's pixel size, falling back to
// 8 by 16. picture_area() calls this first with an empty block, just to learn the cell's shape,
// then again with the size it chose.
Area centred(const Size& size, int usable_rows, int cols, int rows) {
  Area a;
  a.cols = cols;
  a.rows = rows;
  a.col = (size.cols - cols) / 2 + 1;
  a.row = (usable_rows - rows) / 2 + 1;
  const bool pixels = size.width_px > 0 && size.height_px > 0;
  a.cell_width = pixels ? std::max(1, size.width_px / size.cols) : 8;
  a.cell_height = pixels ? std::max(1, size.height_px / size.rows) : 16;
  return a;
}

}  // namespace

Area picture_area(const Size& size, int reserved) {
  const int usable = std::max(1, size.rows - reserved);
  const Area cell = centred(size, usable, 0, 0);
  // Width over height of one cell.
  const double aspect = static_cast<double>(cell.cell_width) / cell.cell_height;
  int rows = usable;
  // With 24 usable rows and 8 by 16 cells, 24 * 4 / 3 / 0.5 gives 64 columns. If only 50 exist,
  // the width is fixed at 50 and the rows become 19.
  int cols = static_cast<int>(std::lround(rows * 4.0 / 3.0 / aspect));
  if (cols > size.cols) {
    cols = size.cols;
    rows = std::max(1, static_cast<int>(std::lround(cols * 3.0 / 4.0 * aspect)));
  }
  return centred(size, usable, std::max(1, cols), std::min(rows, usable));
}

Area text_area(const Size& size, int reserved) {
  if (size.cols < pc::kTextCols || size.rows - reserved < pc::kTextRows) return {};
  return centred(size, size.rows - reserved, pc::kTextCols, pc::kTextRows);
}

}  // namespace terminal
