// One PNG with a labelled thumbnail of every scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "pc/machine.h"

namespace capture {

// Tiles of kThumbWidth x kThumbHeight at 4:3, a label line under each, kColumns to a row.
inline constexpr int kThumbWidth = 320;
inline constexpr int kThumbHeight = 240;
inline constexpr int kLabelHeight = 20;
inline constexpr int kSheetMargin = 8;
inline constexpr int kSheetColumns = 4;
display::Rect contact_sheet_size(int tiles);  // x and y are 0

// Each scene is shown by its most colourful frame (distinct colours on screen), the
// brightest of those on a tie, the earliest of equals: a fade or a blank start never
// stands for the scene when it has a fuller moment. The driver's own frames ("main") get a
// tile only when no scene was selected.
class ContactSheet {
 public:
  // Every selected frame, in order, with its picture.
  void add(const pc::FrameView& view, const display::Image& native);
  // Throws OutputError; an empty selection gives an error too.
  void write(const std::string& path) const;

 private:
  struct Tile {
    std::string scene;
    std::uint64_t frame = 0;
    int colours = 0;
    std::uint64_t brightness = 0;
    display::Image picture;  // native
  };
  std::vector<Tile> tiles_;  // in order of first appearance
};

}  // namespace capture
