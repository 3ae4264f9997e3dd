// One PNG with a labelled thumbnail of every scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/output_file.h"
#include "apps/varnok64k-capture/sink.h"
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

// Each scene is shown by its frame with the most distinct colours on screen, the one with the
// most contrast (variance of brightness) among those, the earliest of equals: a flash, a
// fade's end or a blank screen has one colour and no contrast, and a frame halfway through
// a fade has the colours of the scene's own picture but less contrast. The driver's own
// frames ("main") get a tile only when no scene was selected.
class ContactSheet : public Sink {
 public:
  explicit ContactSheet(const std::string& path) : file_(path) {}  // "-" is standard output

  const std::string& name() const override { return file_.target(); }
  // Every selected frame, in order, with its picture.
  void frame(CapturedFrame& frame) override;
  std::uint64_t frames() const override { return frames_; }
  void finish() override;
  void commit() override { file_.commit(); }
  void abort() noexcept override { file_.abort(); }

 private:
  struct Tile {
    std::string scene;
    std::uint64_t frame = 0;
    int colours = 0;
    double contrast = 0;
    display::Image picture;  // native
  };
  OutputFile file_;
  std::vector<Tile> tiles_;  // in order of first appearance
  std::uint64_t frames_ = 0;
};

}  // namespace capture
