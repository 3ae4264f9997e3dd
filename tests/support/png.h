// SPDX-License-Identifier: GPL-3.0-or-later
// PNGs the programs wrote, decoded with libpng into rows of RGB bytes.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

struct Picture {
  int width = 0, height = 0;
  std::string rgb;  // rows of red, green, blue bytes
};

// The picture in a PNG's bytes, or nullopt when they do not decode whole.
std::optional<Picture> decode_png(const std::string& bytes);

// The same for a file; nullopt also when it cannot be read.
std::optional<Picture> read_png(const std::string& path);

}  // namespace testing_support
