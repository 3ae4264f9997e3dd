// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"

namespace frontend {

// The image as an 8-bit RGB PNG in memory; false (and libpng's message in error) on failure.
bool encode_png(const display::Image& image, std::vector<std::uint8_t>& png, std::string& error);

// Writes the image as an 8-bit RGB PNG; false (and errno-style message in error) on failure.
bool write_png(const std::string& path, const display::Image& image, std::string& error);

// Removes a half-written output file, but never what the path names when it is no plain file: a
// device such as /dev/full, a pipe, or a link the user put there.
void remove_partial(const std::string& path);

}  // namespace frontend
