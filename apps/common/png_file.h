#pragma once

#include <string>

#include "display/display.h"

namespace frontend {

// Writes the image as an 8-bit RGB PNG; false (and errno-style message in error) on failure.
bool write_png(const std::string& path, const display::Image& image, std::string& error);

}  // namespace frontend
