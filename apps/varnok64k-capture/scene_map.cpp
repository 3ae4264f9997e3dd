// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/scene_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scene64k/main64k.h"

namespace capture {

namespace {

// Runs the whole show once with a host that only notes which scene each frame belongs to, giving a
// map of frame spans. That map then turns scene names into frame selections or prints as a table.
// Consecutive frames of one scene share a span, so a scene that comes back later has several.
class SceneMapper : public pc::Host {
 public:
  void frame(const pc::FrameView& view) override {
    if (map.spans.empty() || map.spans.back().name != view.scene)
      map.spans.push_back({view.scene, view.number, view.number});
    map.spans.back().last = view.number;
    map.frames = view.number + 1;
  }

  SceneMap map;
};

}  // namespace

SceneMap map_scenes(const pc::RunOptions& options) {
  SceneMapper mapper;
  mapper.map.status = pc::run(mapper, scene64k::main, options).status;
  return mapper.map;
}

// Adds every span of a name, so a returning scene is selected whole. Stops at the first unknown
// name with a message, leaving the spans of earlier names in the selection; "" means all were
// found.
std::string select_scenes(const std::vector<std::string>& names, const SceneMap& map, FrameSelection& selection) {
  for (const std::string& name : names) {
    bool found = false;
    for (const SceneSpan& span : map.spans) {
      if (span.name != name) continue;
      selection.add(span.first, span.last);
      found = true;
    }
    if (found) continue;
    // Spans can repeat a name; the message lists each once, in order of first appearance.
    std::vector<std::string> known;
    for (const SceneSpan& span : map.spans)
      if (std::find(known.begin(), known.end(), span.name) == known.end()) known.push_back(span.name);
    std::string list;
    for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
    return "no scene '" + name + "' in this run; its scenes are " + list;
  }
  return "";
}

std::string describe(const SceneMap& map) {
  std::string table = "scene          first   last  frames  seconds\n";
  char line[96];
  for (const SceneSpan& span : map.spans) {
    // Both ends are inclusive: frames 10 to 19 make 10.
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
