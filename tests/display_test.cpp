// SPDX-License-Identifier: GPL-3.0-or-later
// Frames turned into pixels: text cells, attribute colours, cursor blink, DAC widening,
// 4:3 scaling and the console as UTF-8.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/display.h"
#include "tests/support/noise.h"
#include "tests/support/pixels.h"

namespace {

using testing_support::Rgb;

// Coordinates count from 0 and are not checked, so they must lie inside the image. In a 320-wide
// image (319, 199) starts at byte (199 * 320 + 319) * 3 = 191997.
Rgb at(const display::Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// A text-mode frame: blank cells, a DAC whose every entry has its own colour.
struct TextFrame {
  std::array<std::uint8_t, pc::kTextBytes> text{};
  std::array<std::uint8_t, pc::kDacBytes> dac{};
  std::array<std::uint8_t, pc::kScreenBytes> screen{};
  std::uint64_t number = 0;
  // The cursor is parked in the last cell, since columns and rows count from 1, to keep its
  // underline out of the cells the tests sample.
  int cursor_col = 80, cursor_row = 25;

  TextFrame() {
    for (int i = 0; i < pc::kTextCols * pc::kTextRows; ++i) text[i * 2] = ' ';
    // Red repeats every 64 entries, but green then differs, so no two entries are alike and a
    // wrong index shows as a wrong colour. Entry 70 is (6, 17, 57); every component stays within
    // the DAC's six bits.
    for (int e = 0; e < 256; ++e) {
      dac[e * 3] = static_cast<std::uint8_t>(e % 64);
      dac[e * 3 + 1] = static_cast<std::uint8_t>(e / 4);
      dac[e * 3 + 2] = static_cast<std::uint8_t>(63 - e % 64);
    }
  }
  // Column and row count from 1, while the tests sample pixels from 0: the cell in column c, row r
  // starts at pixel ((c - 1) * 9, (r - 1) * 16).
  void cell(int col, int row, std::uint8_t ch, std::uint8_t attribute) {
    text[pc::text_offset(col, row)] = ch;
    text[pc::text_offset(col, row) + 1] = attribute;
  }
  // The colour expected on screen for a DAC entry. The top two of the six bits are repeated at the
  // bottom, so 63 gives 252 | 3 = 255 and full white is reached, which a plain shift would miss.
  Rgb entry(int e) const {
    auto widen = [](int v) { return (v << 2) | (v >> 4); };
    return {widen(dac[e * 3]), widen(dac[e * 3 + 1]), widen(dac[e * 3 + 2])};
  }
  // The view borrows this frame's arrays for the length of the call. The time is derived from
  // number, so setting number is enough to move the cursor's blink.
  display::Image render(std::uint8_t mode = pc::kModeText) const {
    return display::render(pc::FrameView{number, pc::retrace_time(number), mode, screen.data(), text.data(), dac.data(),
                                         cursor_col, cursor_row, "test"});
  }
};

TEST(DisplayTest, DacComponentsWidenToEightBits) {
  struct Case {
    std::uint8_t six;
    int eight;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {16, 65}, {21, 85}, {42, 170}, {62, 251}, {63, 255}};
  for (const Case& c : cases) {
    TextFrame f;
    // The whole screen shows entry 9, so any pixel reveals how that entry was widened: 42 becomes
    // 168 | 2 = 170. The last pixel is the one read.
    f.screen.fill(9);
    f.dac[9 * 3] = f.dac[9 * 3 + 1] = f.dac[9 * 3 + 2] = c.six;
    const display::Image image = f.render(pc::kModeGraphics);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(at(image, 319, 199), (Rgb{c.eight, c.eight, c.eight})) << int(c.six);
  }
}

TEST(DisplayTest, GraphicsPixelsShowTheirPaletteEntry) {
  TextFrame f;
  // The index wraps at 256, so neighbouring pixels differ and the palette is used across its
  // range. Pixel 12345, at (185, 38), holds 86415 & 0xFF = 143.
  for (int i = 0; i < pc::kScreenBytes; ++i) f.screen[i] = static_cast<std::uint8_t>(i * 7);
  const display::Image image = f.render(pc::kModeGraphics);
  for (int i : {0, 1, 319, 320, 12345, 63999}) EXPECT_EQ(at(image, i % 320, i / 320), f.entry((i * 7) & 0xFF)) << i;
}

TEST(DisplayTest, TextAttributesGoThroughTheirDacEntries) {
  // The DAC entry behind each text colour. Colour 6 goes to 20 and the bright colours 8 to 15 go
  // to 56 to 63, so an attribute cannot be used as a DAC index directly.
  const int entry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  TextFrame f;
  // 0xDB fills the cell with the foreground. The background takes the low three bits of the same
  // number, so fg = 9 gives attribute 0x19 and must show entry 57.
  for (int fg = 0; fg < 16; ++fg) f.cell(fg + 1, 3, 0xDB, static_cast<std::uint8_t>((fg & 7) << 4 | fg));
  const display::Image image = f.render();
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  for (int fg = 0; fg < 16; ++fg) {
    EXPECT_EQ(at(image, fg * 9 + 4, 2 * 16 + 8), f.entry(entry[fg])) << "foreground " << fg;
    // The space in the next row shows the background; the blink bit does not change it.
    f.cell(fg + 1, 4, ' ', static_cast<std::uint8_t>(0x80 | (fg & 7) << 4));
  }
  // The spaces were written after the first image was made, so they need a second render. Row 4 is
  // sampled at its centre, pixel row 3 * 16 + 8.
  const display::Image spaces = f.render();
  for (int bg = 0; bg < 8; ++bg)
    EXPECT_EQ(at(spaces, bg * 9 + 4, 3 * 16 + 8), f.entry(entry[bg])) << "background " << bg;
}

TEST(DisplayTest, NinthColumnRepeatsTheEighthOnlyForLineCodes) {
  struct Case {
    std::uint8_t code;
    bool repeats;
  };
  // Each of these glyphs lights its eighth column on some scan lines.
  const Case cases[] = {{0xB0, false}, {0xB2, false}, {0xC0, true}, {0xC4, true},
                        {0xCD, true},  {0xDB, true},  {0xDF, true}};
  // The cell is nine pixels wide and the glyph eight. For the codes marked true the ninth pixel
  // copies the eighth, so that lines join across cells; for the others it stays background.
  for (const Case& c : cases) {
    TextFrame f;
    f.cell(10, 5, c.code, 0x1E);
    const display::Image image = f.render();
    const Rgb fg = f.entry(62), bg = f.entry(1);
    // Counts scan lines where the eighth column is lit. Were there none, eighth and ninth would
    // both be background and the comparison would prove nothing.
    int lit_eighth = 0;
    for (int y = 4 * 16; y < 5 * 16; ++y) {
      // Column 10 starts at pixel 81, so its eighth and ninth columns are 88 and 89.
      const Rgb eighth = at(image, 9 * 9 + 7, y), ninth = at(image, 9 * 9 + 8, y);
      if (eighth == fg) ++lit_eighth;
      EXPECT_EQ(ninth, c.repeats ? eighth : bg) << std::hex << int(c.code) << " scan line " << std::dec << y % 16;
    }
    EXPECT_GT(lit_eighth, 0) << std::hex << int(c.code);
  }
}

// The cursor is on while frame / 8 is even: frame 1000 gives 125 and is off, frame 1008 gives 126
// and is on.
TEST(DisplayTest, CursorIsAnUnderlineInTheForegroundBlinkingEightFrames) {
  struct Case {
    std::uint64_t frame;
    bool on;
  };
  const Case cases[] = {{0, true},  {7, true},     {8, false},    {15, false},
                        {16, true}, {1000, false}, {1007, false}, {1008, true}};
  for (const Case& c : cases) {
    TextFrame f;
    f.number = c.frame;
    f.cell(12, 7, ' ', 0x4E);
    f.cursor_col = 12;
    f.cursor_row = 7;
    const display::Image image = f.render();
    // Attribute 0x4E is colour 14 on 4, which are DAC entries 62 and 4. The cell holds a space, so
    // any foreground pixel in it comes from the cursor.
    const Rgb fg = f.entry(62), bg = f.entry(4);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool underline = c.on && (y == 13 || y == 14);
        ASSERT_EQ(at(image, 11 * 9 + x, 6 * 16 + y), underline ? fg : bg)
            << "frame " << c.frame << " at " << x << "," << y;
      }
    EXPECT_EQ(at(image, 12 * 9 + 4, 6 * 16 + 13), f.entry(0)) << "the next cell has no cursor";
  }
}

// A 320 x 200 picture: black, with white from row 100 down and in column 10.
display::Image edge_picture() {
  display::Image in{320, 200, std::vector<std::uint8_t>(320 * 200 * 3, 0)};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (y >= 100 || x == 10) std::memset(&in.rgb[(y * 320 + x) * 3], 255, 3);
  return in;
}

TEST(DisplayTest, ScalingIsSharpToTheIntegerMultipleThenSmooth) {
  const display::Image out = display::scale_4_3(edge_picture(), 1280, 960);
  ASSERT_EQ(out.width, 1280);
  ASSERT_EQ(out.height, 960);
  // Across: an exact 4x, so column 10 becomes columns 40 to 43 and nothing else.
  for (int x = 36; x < 48; ++x)
    EXPECT_EQ(at(out, x, 100), x >= 40 && x < 44 ? (Rgb{255, 255, 255}) : (Rgb{0, 0, 0})) << x;
  // Down: 4x to 800 rows, then smooth to 960: the edge near row 480 blurs over at most two rows,
  // where a plain smooth step from 200 rows would spread it over about five.
  int grey_rows = 0;
  int last = 0;
  // Row 100 of the source becomes row 400 of the 800, then 480 of the 960, so this window holds
  // the whole edge. Output column 100 comes from source column 25, clear of the white column 10.
  // Brightness may only rise on the way down.
  for (int y = 440; y < 520; ++y) {
    const int v = at(out, 100, y).r;
    EXPECT_GE(v, last) << y;
    last = v;
    if (v != 0 && v != 255) ++grey_rows;
  }
  EXPECT_GE(grey_rows, 1);
  EXPECT_LE(grey_rows, 2);
  EXPECT_EQ(at(out, 100, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(at(out, 100, 959), (Rgb{255, 255, 255}));
}

TEST(DisplayTest, ScalingSizes) {
  struct Case {
    int native_w, native_h, width, height, factor_x, factor_y;
  };
  // The factor is the whole number of times the native size fits, but at least 1: 1024 / 320 gives
  // 3, 768 / 200 gives 3, and 400 / 720 would give 0 and is raised to 1.
  const Case cases[] = {
      {320, 200, 640, 400, 2, 2}, {320, 200, 1280, 960, 4, 4},  {320, 200, 1024, 768, 3, 3},
      {720, 400, 960, 720, 1, 1}, {720, 400, 1440, 1080, 2, 2}, {720, 400, 400, 300, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display::sharp_factor(c.native_w, c.width), c.factor_x);
    EXPECT_EQ(display::sharp_factor(c.native_h, c.height), c.factor_y);
    // A flat picture must stay flat, since blending equal values changes nothing. The bottom right
    // pixel is read because its neighbours run out there.
    display::Image in{c.native_w, c.native_h, std::vector<std::uint8_t>(c.native_w * c.native_h * 3, 77)};
    const display::Image out = display::scale_4_3(in, c.width, c.height);
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(at(out, c.width - 1, c.height - 1), (Rgb{77, 77, 77}));
  }
  // An exact multiple is pure nearest-neighbour.
  const display::Image in = edge_picture();
  const display::Image doubled = display::scale_4_3(in, 640, 400);
  // The odd steps visit both even and odd coordinates, so both copies of a source pixel are
  // sampled.
  for (int y = 0; y < 400; y += 7)
    for (int x = 0; x < 640; x += 3) ASSERT_EQ(at(doubled, x, y), at(in, x / 2, y / 2)) << x << "," << y;
  // An image without pixels comes back empty instead of being scaled.
  EXPECT_EQ(display::scale_4_3(display::Image{}, 640, 480).width, 0);
  // Screenshots: graphics at four times, text at twice.
  for (const auto& [w, h, shot_w, shot_h] : {std::array{320, 200, 1280, 960}, std::array{720, 400, 1440, 1080}}) {
    const display::Image shot = display::screenshot_4_3({w, h, std::vector<std::uint8_t>(w * h * 3)});
    EXPECT_EQ(std::make_pair(shot.width, shot.height), std::make_pair(shot_w, shot_h)) << w << "x" << h;
  }
}

// Whole-picture checksums of the scaling, so that a faster version cannot change a byte: noise of
// every value in both native sizes, up and down, to exact and to uneven multiples.
TEST(DisplayTest, ScalingGolden) {
  struct Case {
    int native_w, native_h, width, height;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {320, 200, 1440, 1080, 0x888cf57f}, {720, 400, 1440, 1080, 0xbc3d1fa2}, {320, 200, 2880, 2160, 0xe31521db},
      {720, 400, 2880, 2160, 0x910234a0}, {320, 200, 640, 400, 0x19489cd7},   {320, 200, 641, 481, 0xc785831b},
      {720, 400, 160, 120, 0xca6e7634},   {320, 200, 7, 5, 0x54677570},       {720, 400, 1024, 768, 0x5b338c50},
      {320, 200, 8192, 6144, 0x8052cdc4},
  };
  for (const Case& c : cases) {
    // The checksums hold only while noise returns the same bytes for the same arguments.
    const display::Image in{c.native_w, c.native_h,
                            testing_support::noise(static_cast<std::size_t>(c.native_w) * c.native_h * 3, 5)};
    const display::Image out = display::scale_4_3(in, c.width, c.height);
    // The size is settled first, since the checksum below covers however many bytes there are.
    ASSERT_EQ(out.rgb.size(), static_cast<std::size_t>(c.width) * c.height * 3);
    const auto crc = static_cast<std::uint32_t>(crc32(0, out.rgb.data(), static_cast<uInt>(out.rgb.size())));
    EXPECT_EQ(crc, c.crc) << c.native_w << "x" << c.native_h << " to " << c.width << "x" << c.height << ": crc 0x"
                          << std::hex << crc;
  }
}

// The longer side is cut to the ratio and the rest is halved: 1920 x 1080 gives a width of 1440
// and a margin of 240. Halves round down, so the spare column of 801 x 600 leaves x at 0, and 1 x
// 1 leaves a height of 0.
TEST(DisplayTest, LetterboxIsTheLargestCentred4By3Area) {
  struct Case {
    int width, height;
    display::Rect r;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1000, 1000, {0, 125, 1000, 750}},
      {801, 600, {0, 0, 800, 600}},
      {1, 1, {0, 0, 1, 0}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const display::Rect r = display::letterbox_4_3(c.width, c.height);
    EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}), (std::array{c.r.x, c.r.y, c.r.w, c.r.h})) << c.width << "x" << c.height;
  }
}

TEST(DisplayTest, ConsoleIsUtf8WithTrailingBlanksTrimmed) {
  // Fills the screen with blanks and lays the given bytes over it, rows and columns counting from
  // 1. Only characters are replaced; the attributes stay 0x1F.
  auto screen = [](std::initializer_list<std::pair<int, std::string>> rows) {
    std::array<std::uint8_t, pc::kTextBytes> text{};
    for (int i = 0; i < pc::kTextCols * pc::kTextRows; ++i) {
      text[i * 2] = i % 3 == 0 ? 0 : (i % 3 == 1 ? ' ' : 0xFF);  // every kind of blank
      text[i * 2 + 1] = 0x1F;
    }
    for (const auto& [row, bytes] : rows)
      for (std::size_t col = 0; col < bytes.size(); ++col)
        text[pc::text_offset(static_cast<int>(col) + 1, row)] = static_cast<std::uint8_t>(bytes[col]);
    return display::console_utf8(text.data());
  };
  // A screen of blanks alone gives no text at all, not 25 empty lines.
  EXPECT_EQ(screen({}), "");
  EXPECT_EQ(screen({{1, "\xFE Varnok 64K - by Brumaris"}, {2, "  Thanks for watching! \xB8   "}}),
            "■ Varnok 64K - by Brumaris\n  Thanks for watching! ╕\n");
  // Empty rows above the last written one keep their newline, while those below it are dropped.
  EXPECT_EQ(screen({{2, "\xC9\xCD\xBB"}, {4, "\xB0\xB1\xB2 \xBA\xBC\xC8"}}), "\n╔═╗\n\n░▒▓ ║╝╚\n");
  // The very last cell, column 80 of row 25, must survive the trimming: 24 empty rows come first,
  // then 79 spaces before the character.
  const std::string last_cell = screen({{25, std::string(79, ' ') + "\x01"}});
  EXPECT_EQ(last_cell, std::string(24, '\n') + std::string(79, ' ') + "☺\n");
}

}  // namespace
