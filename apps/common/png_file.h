// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as PNG bytes, for the player's screenshots and the capture tool's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"

namespace common {

// How hard the encoder works: fast for the thousands of files of a capture, smallest for one
// file that is shared.
enum class PngEffort { kFast, kSmallest };

// The image as an 8-bit RGB PNG in memory; false (and libpng's message in error) on failure.
bool encode_png(const display::Image& image, std::vector<std::uint8_t>& png, std::string& error,
                PngEffort effort = PngEffort::kFast);

}  // namespace common
