#include "apps/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace frontend {

bool write_png(const std::string& path, const display::Image& image, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const bool encoded = png_image_write_to_stdio(&png, f, 0, image.rgb.data(), 0, nullptr) != 0;
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (encoded && closed) return true;
  error = path + ": " + (encoded ? std::strerror(errno) : (png.message[0] ? png.message : std::strerror(write_errno)));
  std::remove(path.c_str());
  return false;
}

}  // namespace frontend
