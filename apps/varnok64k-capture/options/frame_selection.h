// SPDX-License-Identifier: GPL-3.0-or-later
// Which frames to write: "N", "A-B", "A-" and comma-separated lists of these, and the
// frames of scenes chosen by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class FrameSelection {
 public:
  // Every frame.
  FrameSelection() = default;
  // No frame, until some are added.
  static FrameSelection none();
  // Empty when the text is malformed (error says why).
  static std::optional<FrameSelection> parse(const std::string& text, std::string& error);
  // Frames first to last, inclusive, added to those chosen.
  void add(std::uint64_t first, std::uint64_t last);

  bool contains(std::uint64_t frame) const;
  // One past the last selected frame, or nullopt for an open end.
  std::optional<std::uint64_t> end() const;
  // The first selected frame.
  std::uint64_t first() const;
  // How many of the frames 0 to frames - 1 are selected.
  std::uint64_t count(std::uint64_t frames) const;

 private:
  struct Range {
    std::uint64_t first;
    std::uint64_t last;  // inclusive; max for an open end
  };
  std::vector<Range> ranges_;
  bool all_ = true;
};

}  // namespace capture
