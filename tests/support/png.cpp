// SPDX-License-Identifier: GPL-3.0-or-later
// PNGs the programs wrote, decoded with libpng into rows of RGB bytes.
#include "tests/support/png.h"

#include <png.h>

#include "tests/support/x_screen.h"

namespace testing_support {

std::optional<Picture> decode_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Picture p{static_cast<int>(image.width), static_cast<int>(image.height), std::string(PNG_IMAGE_SIZE(image), '\0')};
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
  return p;
}

std::optional<Picture> read_png(const std::string& path) { return decode_png(read_file(path)); }

}  // namespace testing_support
