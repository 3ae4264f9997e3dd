#include "apps/common/png_file.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace frontend {

namespace {

// "path: reason", put together without string arithmetic: the player carries this too.
bool fail(const std::string& path, const char* reason, std::string& error) {
  error.assign(path).append(": ").append(reason);
  return false;
}

}  // namespace

void remove_partial(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

bool write_png(const std::string& path, const display::Image& image, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path, std::strerror(errno), error);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png.flags = PNG_IMAGE_FLAG_FAST;  // a capture writes thousands: speed before the last few percent of size
  const bool encoded = png_image_write_to_stdio(&png, f, 0, image.rgb.data(), 0, nullptr) != 0;
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (encoded && closed) return true;
  const int close_errno = errno;
  remove_partial(path);
  if (!encoded) return fail(path, png.message[0] ? png.message : std::strerror(write_errno), error);
  return fail(path, std::strerror(close_errno), error);
}

}  // namespace frontend
