// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures through libchafa: the canvas for the terminal's cells, its symbols or its image sequence.
#include "apps/varnok64k-term/graphics.h"

#include <chafa.h>

#include <cstring>
#include <vector>

#include "apps/varnok64k-term/kitty_image.h"

namespace terminal {

namespace {

// Indexed by the value of Protocol, as is kShowing, so both tables must keep the enum's order.
constexpr const char* kNames[] = {"symbols", "sixels", "kitty", "iterm"};

// A terminal of chafa's database that shows each image protocol, to borrow its sequences from
// when one is asked for that the environment does not tell of.
constexpr const char* kShowing[][2] = {
    {"TERM=xterm-256color", nullptr},
    {"TERM=mlterm", nullptr},
    {"TERM=xterm-kitty", nullptr},
    {"TERM_PROGRAM=iTerm.app", "TERM=xterm-256color"},
};

ChafaCanvasMode canvas_mode(Depth depth) {
  switch (depth) {
    case Depth::True:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case Depth::Indexed256:
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case Depth::Indexed16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case Depth::None:
      break;
  }
  // Shapes only: the symbols in the terminal's foreground on its background.
  return CHAFA_CANVAS_MODE_FGBG;
}

ChafaPixelMode pixel_mode(Protocol p) {
  switch (p) {
    case Protocol::Symbols:
      break;
    case Protocol::Sixels:
      return CHAFA_PIXEL_MODE_SIXELS;
    case Protocol::Kitty:
      return CHAFA_PIXEL_MODE_KITTY;
    case Protocol::Iterm:
      return CHAFA_PIXEL_MODE_ITERM2;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// Chafa packs a colour as 0xRRGGBB, and each cast keeps the low eight bits: 0xAA5500 becomes {170,
// 85, 0}.
Rgb unpack(gint packed) {
  return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
          static_cast<std::uint8_t>(packed)};
}

}  // namespace

struct Graphics::Chafa {
  ChafaTermInfo* info = nullptr;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvas* canvas = nullptr;
  Protocol protocol = Protocol::Symbols;
  Area area;
  KittyImages kitty;
};

// The word must match a name exactly, case included; without a match, out is left as it was.
bool parse_protocol(const std::string& word, Protocol& out) {
  for (int i = 0; i < 4; ++i)
    if (word == kNames[i]) return out = static_cast<Protocol>(i), true;
  return false;
}

const char* protocol_name(Protocol p) { return kNames[static_cast<int>(p)]; }

Graphics::Graphics(char** environment) : chafa_(new Chafa) {
  chafa_->info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  chafa_->symbols = chafa_symbol_map_new();
  choose_symbols("", Charset::Utf8, false);
}

bool Graphics::choose_symbols(const std::string& selectors, Charset charset, bool linux_console) {
  // Blocks and the space: solid colours that average as the picture does, in most fonts.
  std::string chosen = selectors.empty() ? linux_console ? "space+solid+half" : "block+space-wide" : selectors;
  if (selectors.empty() && charset == Charset::Ascii) chosen = "ascii+space";
  ChafaSymbolMap* map = chafa_symbol_map_new();
  GError* error = nullptr;
  if (!chafa_symbol_map_apply_selectors(map, chosen.c_str(), &error)) {
    g_error_free(error);
    chafa_symbol_map_unref(map);
    return false;
  }
  if (charset == Charset::Ascii) chafa_symbol_map_remove_by_range(map, 0x80, 0x10FFFF);
  chafa_symbol_map_unref(chafa_->symbols);
  chafa_->symbols = map;
  return true;
}

Graphics::~Graphics() {
  // The canvas is still null when configure() was never called.
  if (chafa_->canvas) chafa_canvas_unref(chafa_->canvas);
  chafa_symbol_map_unref(chafa_->symbols);
  chafa_term_info_unref(chafa_->info);
  delete chafa_;
}

// The order is the preference when a terminal has several protocols: kitty, then iTerm, then
// sixels. It reads the info as it stands, so sequences added by configure() count too.
Protocol Graphics::detected() const {
  if (chafa_term_info_have_seq(chafa_->info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return Protocol::Kitty;
  if (chafa_term_info_have_seq(chafa_->info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) return Protocol::Iterm;
  if (chafa_term_info_have_seq(chafa_->info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return Protocol::Sixels;
  return Protocol::Symbols;
}

void Graphics::configure(Protocol protocol, Depth depth, const Area& area) {
  if (protocol != Protocol::Symbols && detected() != protocol) {
    const auto* env = kShowing[static_cast<int>(protocol)];
    gchar* envp[] = {const_cast<gchar*>(env[0]), const_cast<gchar*>(env[1]), nullptr};
    ChafaTermInfo* borrowed = chafa_term_db_detect(chafa_term_db_get_default(), envp);
    chafa_term_info_supplement(chafa_->info, borrowed);
    chafa_term_info_unref(borrowed);
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, area.cols, area.rows);
  chafa_canvas_config_set_cell_geometry(config, area.cell_width, area.cell_height);
  chafa_canvas_config_set_pixel_mode(config, pixel_mode(protocol));
  chafa_canvas_config_set_canvas_mode(config,
                                      protocol == Protocol::Symbols ? canvas_mode(depth) : CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
  // The show's own pixels, not a photograph: no dithering, no contrast stretch.
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  if (chafa_->canvas) chafa_canvas_unref(chafa_->canvas);
  chafa_->canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  chafa_->protocol = protocol;
  chafa_->area = area;
}

// Rows are packed RGB without padding, so the stride is width * 3; chafa scales the picture to the
// canvas's cells.
void Graphics::fill(const display::Image& picture) {
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGB8, picture.rgb.data(), picture.width, picture.height,
                               picture.width * 3);
}

// Reads the canvas back cell by cell instead of printing it, so the result is Cells like those of
// text_cells() and can be compared with the frame before.
void Graphics::draw(const display::Image& picture, Cells& out) {
  fill(picture);
  gint cols = 0, rows = 0;
  // The size comes from the canvas itself, so out follows the last configure().
  chafa_canvas_config_get_geometry(chafa_canvas_peek_config(chafa_->canvas), &cols, &rows);
  if (out.cols != cols || out.rows != rows) out.resize(cols, rows);
  // A picture has no cursor, and out may still hold that of a text frame.
  out.cursor_col = out.cursor_row = 0;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      Cell& cell = out.at(col, row);
      // g_unichar_to_utf8 writes no closing nul, so the array is cleared first. Otherwise a
      // one-byte space after a three-byte block would keep two stale bytes.
      cell.glyph = {};
      g_unichar_to_utf8(chafa_canvas_get_char_at(chafa_->canvas, col, row), cell.glyph.data());
      gint fg = 0, bg = 0;
      chafa_canvas_get_colors_at(chafa_->canvas, col, row, &fg, &bg);
      cell.fg = unpack(fg);
      cell.bg = unpack(bg);
      cell.blink = false;
    }
  }
}

std::string Graphics::print(const display::Image& picture) {
  // kitty scales the show's own pixels itself: sent small, as a PNG, not as chafa's raw RGBA.
  if (chafa_->protocol == Protocol::Kitty) return chafa_->kitty.show(picture, chafa_->area.cols, chafa_->area.rows);
  if (chafa_->protocol == Protocol::Sixels) {
    // Scaled to the sixels' own size as the window and the capture tool scale: chafa's own
    // scaling leaves colours between the show's that cost a third more bytes.
    const Area& a = chafa_->area;
    fill(display::scale_4_3(picture, a.cols * a.cell_width, a.rows * a.cell_height));
  } else {
    fill(picture);
  }
  GString* s = chafa_canvas_print(chafa_->canvas, chafa_->info);
  std::string out(s->str, s->len);
  g_string_free(s, TRUE);
  return out;
}

}  // namespace terminal
