// SPDX-License-Identifier: GPL-3.0-or-later
// kitty's pictures: the show's pixels exactly, as a small PNG in chunks kitty takes, each picture
// placed before the one it replaces goes.
#include <gtest/gtest.h>

#include <regex>

#include "apps/varnok64k-term/kitty_image.h"
#include "tests/support/png.h"

namespace {

display::Image picture(int width, int height, int colours) {
  display::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  std::uint32_t noise = 1;
  for (int i = 0; i < width * height; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const int c = static_cast<int>((noise >> 8) % static_cast<std::uint32_t>(colours));
    image.rgb[i * 3] = static_cast<std::uint8_t>(c);
    image.rgb[i * 3 + 1] = static_cast<std::uint8_t>(c * 3);
    image.rgb[i * 3 + 2] = static_cast<std::uint8_t>(c >> 8);
  }
  return image;
}

std::string unbase64(const std::string& text) {
  static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t v = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    v = (v << 6) | static_cast<std::uint32_t>(kDigits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(TerminalImages, Base64AsTheRfcHasIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(terminal::base64(bytes), text) << bytes;
}

// The VGA's 320x200 frames have at most 256 colours (a palette); a picture with more goes as RGB.
TEST(TerminalImages, KittyGetsTheShowsPixelsExactlyInChunks) {
  for (const int colours : {256, 4000}) {
    SCOPED_TRACE(colours);
    const display::Image image = picture(320, 200, colours);
    terminal::KittyImages kitty;
    const std::string first = kitty.show(image, 80, 30), second = kitty.show(image, 80, 30);
    static const std::regex chunk("\x1b_G([^;\x1b]*);([^\x1b]*)\x1b\\\\");
    std::string data, keys;
    int chunks = 0;
    for (auto it = std::sregex_iterator(first.begin(), first.end(), chunk); it != std::sregex_iterator(); ++it) {
      const std::string control = (*it)[1];
      if (chunks++ == 0) keys = control;
      EXPECT_LE((*it)[2].length(), 4096u);
      data += (*it)[2].str();
    }
    EXPECT_GT(chunks, 1);
    // A PNG placed over 80x30 cells, quiet, the cursor left alone; then the picture before it deleted.
    EXPECT_EQ(keys, "a=T,f=100,q=2,C=1,i=2,c=80,r=30,m=1");
    EXPECT_NE(first.rfind("\x1b_Ga=d,d=I,q=2,i=1\x1b\\"), std::string::npos);
    EXPECT_NE(second.find("i=1,c=80"), std::string::npos);
    EXPECT_NE(second.rfind("\x1b_Ga=d,d=I,q=2,i=2\x1b\\"), std::string::npos);
    const auto png = testing_support::decode_png(unbase64(data));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 320);
    EXPECT_EQ(png->height, 200);
    EXPECT_TRUE(png->rgb == std::string(image.rgb.begin(), image.rgb.end()));
    if (colours == 256) {
      EXPECT_LT(data.size(), 320u * 200 * 3 / 2) << "a palette's PNG is small";
    }
  }
}

}  // namespace
