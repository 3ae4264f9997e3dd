// SPDX-License-Identifier: GPL-3.0-or-later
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

bool encode_png(const display::Image& image, std::vector<std::uint8_t>& png, std::string& error) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width);
  header.height = static_cast<png_uint_32>(image.height);
  header.format = PNG_FORMAT_RGB;
  header.flags = PNG_IMAGE_FLAG_FAST;  // a capture writes thousands: speed before the last few percent of size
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

bool write_png(const std::string& path, const display::Image& image, std::string& error) {
  std::vector<std::uint8_t> png;
  std::string reason;
  if (!encode_png(image, png, reason)) return fail(path, reason.c_str(), error);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path, std::strerror(errno), error);
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  const int close_errno = errno;
  remove_partial(path);
  return fail(path, std::strerror(written ? close_errno : write_errno), error);
}

}  // namespace frontend
