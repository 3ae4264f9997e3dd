// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding an RGB picture as PNG in memory, in one pass into a buffer of the largest size.
#include "apps/common/png_file.h"

#include <png.h>

namespace common {

bool encode_png(const display::Image& image, std::vector<std::uint8_t>& png, std::string& error, PngEffort effort) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width);
  header.height = static_cast<png_uint_32>(image.height);
  header.format = PNG_FORMAT_RGB;
  if (effort == PngEffort::kFast) header.flags = PNG_IMAGE_FLAG_FAST;
  // The bound holds any encoding, so one pass does.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(header);
  png.resize(size);
  if (!png_image_write_to_memory(&header, png.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
    error.assign(header.message[0] ? header.message : "cannot encode PNG");
    return false;
  }
  png.resize(size);
  return true;
}

}  // namespace common
