// SPDX-License-Identifier: GPL-3.0-or-later
// The contact sheet: per scene the frame with the most ink, scaled into a labelled tile.
#include "apps/varnok64k-capture/outputs/contact_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/common/png_file.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "pc/rom_data.h"
#include "viewer/texts.h"

namespace capture {

namespace {

// Picks one frame for each scene and lays the picks out as labelled tiles of a single PNG. Each
// selected frame is scored for ink and sharpness and offered to its scene's fronts: one for all
// frames, one for those with a border of a single colour. The fronts keep the pictures that may
// still win, and finish asks each tile for its choice, draws the sheet and writes it, so every
// frame has to come before finish.
constexpr std::uint8_t kBackground[3] = {24, 24, 24};
constexpr std::uint8_t kInk[3] = {208, 208, 208};
// The label of the driver's own frames, before and after every scene: blank by design.
constexpr const char* kDriverScene = "main";
// Two neighbours this far apart in colour make an edge of crisp detail.
constexpr int kEdge = 96;
// Candidates a front keeps at most, the least ink going first: memory stays bounded.
constexpr std::size_t kFrontSize = 24;

int distance(const std::uint8_t* a, const std::uint8_t* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace

// A frame holds at most 256 colours, so a small open-addressed table counts them.
double ink(const display::Image& image) {
  // A packed colour uses only 24 bits, so this value can't collide with one.
  constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Entry {
    std::uint32_t colour = kEmpty;
    std::uint64_t count = 0;
  };
  std::array<Entry, 1024> table;
  std::uint32_t previous = kEmpty;
  Entry* entry = nullptr;
  const std::uint8_t* p = image.rgb.data();
  const std::size_t pixels = image.rgb.size() / 3;
  for (std::size_t i = 0; i < pixels; ++i, p += 3) {
    const std::uint32_t c = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    // A run of equal pixels reuses the entry without a lookup. The first pixel always differs from
    // kEmpty, so entry is set before it is used.
    if (c != previous) {
      previous = c;
      // The top 10 bits of the 32-bit product give a slot from 0 to 1023, the table's range.
      // Probing ends because 256 colours at most leave free slots.
      std::size_t slot = (c * 2654435761u) >> 22;
      while (table[slot].colour != kEmpty && table[slot].colour != c) slot = (slot + 1) % table.size();
      entry = &table[slot];
      entry->colour = c;
    }
    ++entry->count;
  }
  const Entry* background = &table[0];
  for (const Entry& e : table)
    if (e.count > background->count) background = &e;
  auto part = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  double sum = 0;
  for (const Entry& e : table) {
    if (e.count == 0) continue;
    int distance = 0;
    for (int shift : {16, 8, 0}) distance += std::abs(part(e.colour, shift) - part(background->colour, shift));
    // With 90 black pixels and 10 of (255, 0, 0), the background is black and the ink is 10 * 255
    // / 100 = 25.5.
    sum += static_cast<double>(distance) * static_cast<double>(e.count);
  }
  return pixels > 0 ? sum / static_cast<double>(pixels) : 0;
}

double sharpness(const display::Image& image) {
  // A single column has no neighbours, and the divisor below would be zero.
  if (image.width < 2 || image.height < 1) return 0;
  std::uint64_t edges = 0;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* p = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
    // A row of 320 pixels has 319 pairs; a distance of exactly 96 is not an edge.
    for (int x = 0; x + 1 < image.width; ++x, p += 3) edges += distance(p, p + 3) > kEdge;
  }
  return static_cast<double>(edges) / (static_cast<double>(image.width - 1) * image.height);
}

bool whole(const display::Image& image) {
  if (image.rgb.empty()) return true;
  // A border all of one colour is the background's: the corner's.
  const std::uint8_t* corner = image.rgb.data();
  const auto at = [&](int x, int y) { return &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3]; };
  for (int x = 0; x < image.width; ++x)
    if (distance(at(x, 0), corner) || distance(at(x, image.height - 1), corner)) return false;
  for (int y = 0; y < image.height; ++y)
    if (distance(at(0, y), corner) || distance(at(image.width - 1, y), corner)) return false;
  return true;
}

void ContactSheet::Front::offer(std::uint64_t frame, double ink, double sharpness, const display::Image& picture,
                                double best_sharpness) {
  // A scene's best sharpness only rises, so a candidate that falls below half of it can be dropped
  // for good. Removal by a newcomer takes strictly more ink, which leaves the earlier of two equal
  // frames in place.
  std::erase_if(kept, [&](const Candidate& c) {
    return c.sharpness < best_sharpness / 2 || (ink > c.ink && sharpness >= c.sharpness);
  });
  if (ink <= 0 || sharpness < best_sharpness / 2) return;
  for (const Candidate& c : kept)
    if (c.ink >= ink && c.sharpness >= sharpness) return;
  kept.push_back({frame, ink, sharpness, picture});
  if (kept.size() > kFrontSize)
    kept.erase(std::min_element(kept.begin(), kept.end(),
                                [](const Candidate& a, const Candidate& b) { return a.ink < b.ink; }));
}

const ContactSheet::Candidate* ContactSheet::Front::best(double best_sharpness) const {
  const Candidate* found = nullptr;
  // Sharpness is tested again because the bar may have risen since the last offer: a frame with a
  // cut subject raises it for the tile without being offered to the whole front.
  for (const Candidate& c : kept)
    if (c.sharpness >= best_sharpness / 2 &&
        (!found || c.ink > found->ink || (c.ink == found->ink && c.frame < found->frame)))
      found = &c;
  return found;
}

const ContactSheet::Candidate* ContactSheet::Tile::chosen() const {
  const Candidate* any = all.best(best_sharpness);
  const Candidate* inside = whole.best(best_sharpness);
  // A whole subject with ink 5 wins over a cut one with 20, as 5 * 4 reaches 20; with ink 4 it
  // gives way.
  if (any && inside && inside->ink * 4 >= any->ink) return inside;
  return any;
}

namespace {

void fill(display::Image& image, int x0, int y0, int w, int h, const std::uint8_t* colour) {
  // The rectangle is clamped to the image, so parts outside it are simply not drawn.
  for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x)
      std::memcpy(&image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3], colour, 3);
}

// Text in the VGA's 8x16 character set, cut at max_width pixels.
void draw_text(display::Image& image, int x0, int y0, const std::string& text, int max_width) {
  // Only full characters are drawn: 320 pixels hold 40.
  for (std::size_t i = 0; i < text.size() && static_cast<int>(i + 1) * 8 <= max_width; ++i) {
    // A glyph is 16 bytes, one for each row with the leftmost pixel in the top bit. The cast keeps
    // characters above 127 from giving a negative index.
    const std::uint8_t* glyph = &pc::kFont8x16[static_cast<std::uint8_t>(text[i]) * 16];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        if (glyph[y] & (0x80 >> x)) fill(image, x0 + static_cast<int>(i) * 8 + x, y0 + y, 1, 1, kInk);
  }
}

void blit(display::Image& dst, const display::Image& src, int x0, int y0) {
  // Nothing is clipped here, unlike in fill: the caller must place src wholly inside dst.
  for (int y = 0; y < src.height; ++y)
    std::memcpy(&dst.rgb[(static_cast<std::size_t>(y0 + y) * dst.width + x0) * 3],
                &src.rgb[static_cast<std::size_t>(y) * src.width * 3], static_cast<std::size_t>(src.width) * 3);
}

}  // namespace

display::Rect contact_sheet_size(int tiles) {
  const int columns = std::min(tiles, kSheetColumns);
  const int rows = (tiles + kSheetColumns - 1) / kSheetColumns;
  // One margin leads and one follows each tile. Five tiles make 4 columns and 2 rows: 8 + 4 * 328
  // = 1320 wide, 8 + 2 * 268 = 544 high.
  return {0, 0, kSheetMargin + columns * (kThumbWidth + kSheetMargin),
          kSheetMargin + rows * (kThumbHeight + kLabelHeight + kSheetMargin)};
}

void ContactSheet::frame(CapturedFrame& frame) {
  if (!frame.selected()) return;
  ++frames_;
  const pc::FrameView& view = frame.view();
  const display::Image& native = frame.picture();
  // Looked up by name, so a scene that returns goes on with its first tile.
  auto tile = std::find_if(tiles_.begin(), tiles_.end(), [&](const Tile& t) { return t.scene == view.scene; });
  if (tile == tiles_.end()) {
    tiles_.push_back(Tile{view.scene, 0, {}, {}});
    tile = tiles_.end() - 1;
  }
  const double score = ink(native), sharp = sharpness(native);
  // Raised before the offers, so that the frame is judged against a bar that includes its own
  // sharpness.
  tile->best_sharpness = std::max(tile->best_sharpness, sharp);
  tile->all.offer(view.number, score, sharp, native, tile->best_sharpness);
  if (whole(native)) tile->whole.offer(view.number, score, sharp, native, tile->best_sharpness);
}

void ContactSheet::finish() {
  std::vector<std::pair<const Tile*, const Candidate*>> shown;
  std::string blank, unexpected;  // every scene left out; those left out not by design
  for (const Tile& t : tiles_) {
    if (const Candidate* c = t.chosen()) {
      // These pointers lead into tiles_ and its fronts, which must not change until the sheet is
      // drawn.
      shown.push_back({&t, c});
      continue;
    }
    blank += (blank.empty() ? "" : ", ") + t.scene;
    if (t.scene != kDriverScene) unexpected += (unexpected.empty() ? "" : ", ") + t.scene;
  }
  if (shown.empty())
    throw OutputError(file_.target() + ": no frame selected shows anything (" + blank +
                      ": every frame is one colour); no sheet is made");
  // Scenes left out here cost only a warning, as at least one tile remains.
  if (!unexpected.empty())
    std::fprintf(stderr, "varnok64k-capture: warning: %s: %s left out, every frame being one colour\n",
                 file_.target().c_str(), unexpected.c_str());
  const display::Rect size = contact_sheet_size(static_cast<int>(shown.size()));
  display::Image sheet;
  sheet.width = size.w;
  sheet.height = size.h;
  sheet.rgb.resize(static_cast<std::size_t>(size.w) * size.h * 3);
  fill(sheet, 0, 0, size.w, size.h, kBackground);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Tile& tile = *shown[i].first;
    const Candidate& chosen = *shown[i].second;
    // Tiles fill row by row: i = 5 is column 1 of row 1, at x = 8 + 328 = 336 and y = 8 + 268 =
    // 276.
    const int x = kSheetMargin + static_cast<int>(i % kSheetColumns) * (kThumbWidth + kSheetMargin);
    const int y = kSheetMargin + static_cast<int>(i / kSheetColumns) * (kThumbHeight + kLabelHeight + kSheetMargin);
    blit(sheet, display::scale_4_3(chosen.picture, kThumbWidth, kThumbHeight), x, y);
    // Room for the longest number: 8 characters, 20 digits, 2 spaces and the terminator make 31.
    char frame[32];
    std::snprintf(frame, sizeof frame, "  frame %llu  ", static_cast<unsigned long long>(chosen.frame));
    draw_text(sheet, x, y + kThumbHeight + (kLabelHeight - 16) / 2,
              tile.scene + frame + viewer::time_text(chosen.frame), kThumbWidth);
  }
  std::vector<std::uint8_t> png;
  std::string error;
  // The whole PNG is encoded in memory first, so a failure here writes nothing to the file.
  if (!common::encode_png(sheet, png, error)) throw OutputError(file_.target() + ": " + error);
  file_.write(png.data(), png.size());
  file_.close();
}

}  // namespace capture
