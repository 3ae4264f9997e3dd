// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the show that only notes where each scene starts and ends, and scene names
// matched without regard to case.
#include "apps/varnok64k-capture/options/scene_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "scene64k/main64k.h"

namespace capture {

namespace {

// Plays the show through a host that notes only scene names and frame numbers, and puts the
// resulting map to use: scene names become frame selections, numbers past the show's end become
// warnings, and the spans become a printed table. map_scenes comes first, since the other
// functions read the spans, frame count or status it fills in.
class SceneMapper : public pc::Host {
 public:
  void frame(const pc::FrameView& view) override {
    // A span opens only when the name differs from the frame before, so a scene that returns later
    // gets a second span.
    if (map.spans.empty() || map.spans.back().name != view.scene)
      map.spans.push_back({view.scene, view.number, view.number});
    map.spans.back().last = view.number;
    map.frames = view.number + 1;
  }

  SceneMap map;
};

// Names are told apart by their letters, not by their case, as the player takes them.
bool same_name(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal with three iterators would read past a shorter
  // b. The casts are needed because tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

SceneMap map_scenes(const pc::RunOptions& options) {
  SceneMapper mapper;
  mapper.map.status = pc::run(mapper, scene64k::main, options).status;
  return mapper.map;
}

std::string select_scenes(const std::vector<std::string>& lists, const SceneMap& map, FrameSelection& selection) {
  std::vector<std::string> names;
  for (const std::string& list : lists)
    for (std::size_t start = 0;;) {
      const std::size_t comma = list.find(',', start);
      // Without a further comma the count is still larger than what remains, so substr takes the
      // rest of the list.
      names.push_back(list.substr(start, comma - start));
      // A trailing comma ends here too: for "a," start becomes 2, the list's size, and substr
      // returns an empty name.
      if (names.back().empty()) return "'" + list + "' holds an empty name";
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  // A show that fails ends before its scenes: there is nothing to find, and the run itself
  // tells the show's status.
  if (map.status != 0) return "";
  for (const std::string& name : names) {
    bool found = false;
    for (const SceneSpan& span : map.spans) {
      if (!same_name(span.name, name)) continue;
      // The loop goes on after a match, so every span of a scene that appears more than once is
      // added.
      selection.add(span.first, span.last);
      found = true;
    }
    if (found) continue;
    std::vector<std::string> known;
    // A returning scene has several spans but is named once in the message.
    for (const SceneSpan& span : map.spans)
      if (std::find(known.begin(), known.end(), span.name) == known.end()) known.push_back(span.name);
    std::string list;
    for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
    return "no scene '" + name + "' in this run; its scenes are " + list;
  }
  return "";
}

std::vector<std::string> numbers_past_the_end(const SceneMap& map, std::optional<std::uint64_t> until_frame,
                                              const pc::RunOptions& options) {
  std::vector<std::string> warnings;
  if (map.frames == 0) return warnings;
  const std::string last = "the show's last frame is " + std::to_string(map.frames - 1);
  if (until_frame && *until_frame >= map.frames)
    warnings.push_back("--until-frame: " + last + "; the run goes to its end");
  if (options.key_at_frame && *options.key_at_frame >= map.frames)
    warnings.push_back("--key-at-frame: " + last + "; no key arrives");
  // This is the end of the last frame's time on screen, frames counted from 0: 100 frames last 100
  // retraces. A key due exactly then gives no warning.
  const pc::Ticks last_time = static_cast<pc::Ticks>(map.frames) * pc::kTicksPerRetrace;
  if (options.key_at != pc::kNever && options.key_at > last_time) {
    char at[48];
    std::snprintf(at, sizeof at, "%.3f", static_cast<double>(last_time) / pc::kTicksPerMs);
    warnings.push_back("--key-at-ms: " + last + ", shown at " + at + " ms; no key arrives");
  }
  return warnings;
}

std::string describe(const SceneMap& map) {
  std::string table = "scene          first   last  frames  seconds\n";
  char line[96];
  for (const SceneSpan& span : map.spans) {
    // Both ends are inclusive: frames 10 to 49 are 40 frames.
    const std::uint64_t length = span.last - span.first + 1;
    const double seconds = static_cast<double>(length * pc::kTicksPerRetrace) / pc::kTicksPerSecond;
    std::snprintf(line, sizeof line, "%-13s %6llu %6llu  %6llu  %7.2f\n", span.name.c_str(),
                  static_cast<unsigned long long>(span.first), static_cast<unsigned long long>(span.last),
                  static_cast<unsigned long long>(length), seconds);
    table += line;
  }
  return table;
}

}  // namespace capture
