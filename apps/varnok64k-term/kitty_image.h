// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for kitty's graphics protocol: the show's own pixels as a compressed PNG (with a
// palette where they have at most 256 colours, as the VGA's frames do), stretched by the
// terminal over the picture's cells.
#pragma once

#include <string>

#include "display/display.h"

namespace terminal {

class KittyImages {
 public:
  // The picture placed at the cursor over cols x rows cells, the cursor left where it was, the
  // picture placed before it deleted after; empty when it cannot be encoded.
  std::string show(const display::Image& picture, int cols, int rows);

 private:
  int id_ = 1;  // the image shown last; the next takes the other of 1 and 2
};

// The bytes as base64 (RFC 4648, padded).
std::string base64(const std::string& bytes);

// The picture as PNG bytes: 8-bit indexed when it has at most 256 colours, else RGB; empty on failure.
std::string palette_png(const display::Image& picture);

}  // namespace terminal
