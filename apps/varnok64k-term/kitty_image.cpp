// SPDX-License-Identifier: GPL-3.0-or-later
// kitty's image sequences of a PNG in chunks, and the PNG of a picture with a palette.
#include "apps/varnok64k-term/kitty_image.h"

#include <png.h>

#include <unordered_map>
#include <vector>

namespace terminal {

namespace {

// kitty takes at most this much base64 in one escape sequence.
constexpr std::size_t kChunk = 4096;

std::string encode(png_image& header, const void* pixels, const void* colormap) {
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(header);
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&header, png.data(), &size, 0, pixels, 0, colormap)) return {};
  png.resize(size);
  return png;
}

}  // namespace

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string palette_png(const display::Image& picture) {
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(picture.width);
  header.height = static_cast<png_uint_32>(picture.height);
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  std::vector<std::uint8_t> indices(pixels), colormap;
  std::unordered_map<std::uint32_t, std::uint8_t> index_of;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &picture.rgb[i * 3];
    const std::uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
    auto [at, added] = index_of.try_emplace(rgb, static_cast<std::uint8_t>(index_of.size()));
    if (added && index_of.size() > 256) {
      header.format = PNG_FORMAT_RGB;
      return encode(header, picture.rgb.data(), nullptr);
    }
    if (added) colormap.insert(colormap.end(), p, p + 3);
    indices[i] = at->second;
  }
  header.format = PNG_FORMAT_RGB_COLORMAP;
  header.colormap_entries = static_cast<png_uint_32>(index_of.size());
  return encode(header, indices.data(), colormap.data());
}

std::string KittyImages::show(const display::Image& picture, int cols, int rows) {
  const std::string png = palette_png(picture);
  if (png.empty()) return {};
  const std::string data = base64(png);
  const int shown = id_;
  id_ = 3 - id_;
  // Quiet (q=2): a reply would come back as input.
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    out += "\x1b_G";
    if (at == 0)
      out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id_) + ",c=" + std::to_string(cols) +
             ",r=" + std::to_string(rows) + ",";
    out += at + kChunk < data.size() ? "m=1;" : "m=0;";
    out += data.substr(at, kChunk);
    out += "\x1b\\";
  }
  // The one before, and its data, go only once this one is on screen: no flicker between them.
  out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(shown) + "\x1b\\";
  return out;
}

}  // namespace terminal
