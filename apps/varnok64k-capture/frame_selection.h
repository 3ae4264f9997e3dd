// Which frames to write: "N", "A-B", "A-" and comma-separated lists of these.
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
  // Empty when the text is malformed (error says why).
  static std::optional<FrameSelection> parse(const std::string& text, std::string& error);

  bool contains(std::uint64_t frame) const;
  // One past the last selected frame, or nullopt for an open end.
  std::optional<std::uint64_t> end() const;

 private:
  struct Range {
    std::uint64_t first;
    std::uint64_t last;  // inclusive; max for an open end
  };
  std::vector<Range> ranges_;
  bool all_ = true;
};

}  // namespace capture
