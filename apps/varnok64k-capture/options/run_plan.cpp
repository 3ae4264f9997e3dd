// SPDX-License-Identifier: GPL-3.0-or-later
// The last frame a run needs and how many frames its progress counts, from the settings.
#include "apps/varnok64k-capture/options/run_plan.h"

#include <algorithm>

namespace capture {

// Works out from the settings where a run may stop, how many frames its progress counts, and
// whether the frame selection can write anything. frames_to_count builds on last_frame, and both
// ask limited_to_selection whether frames outside the selection still matter. The two checks
// return a message, empty when there is nothing to say.
bool writes_standard_output(const Settings& settings) {
  return settings.trace_path == "-" || settings.contact_sheet_path == "-";
}

bool limited_to_selection(const Settings& settings) { return settings.trace_path.empty() && !settings.console; }

std::optional<std::uint64_t> last_frame(const Settings& settings) {
  std::optional<std::uint64_t> last = settings.until_frame;
  const auto end = settings.frames.end();
  // The selection's end is exclusive, hence the minus 1: an end of 200 gives 199, and an
  // until_frame of 50 still wins.
  if (end && limited_to_selection(settings)) last = std::min(last.value_or(*end - 1), *end - 1);
  return last;
}

std::optional<std::uint64_t> frames_to_count(const Settings& settings) {
  std::optional<std::uint64_t> frames = settings.show_frames;
  // Numbering starts at 0, so a last frame of 199 makes 200 frames.
  if (const auto last = last_frame(settings)) frames = std::min(frames.value_or(*last + 1), *last + 1);
  if (!frames) return std::nullopt;
  return !limited_to_selection(settings) ? *frames : settings.frames.count(*frames);
}

std::string check_selection(const Settings& settings, std::optional<std::uint64_t> frames) {
  const std::uint64_t first = settings.frames.first();
  if (settings.until_frame && first > *settings.until_frame)
    return "--until-frame: the run ends at frame " + std::to_string(*settings.until_frame) +
           ", before every frame selected";
  if (frames && first >= *frames)
    return "--frames: every frame asked for is past the show's end (frames 0 to " + std::to_string(*frames - 1) + ")";
  return "";
}

std::string selection_past_the_end(const Settings& settings, std::uint64_t frames) {
  const auto end = settings.frames.end();
  // A selection wholly past the end is left to check_selection; here an end of 120 in a 100-frame
  // show reports 100 to 119.
  if (!end || *end <= frames || settings.frames.first() >= frames) return "";
  return "--frames: frames " + std::to_string(frames) + " to " + std::to_string(*end - 1) +
         " are past the show's end and not written";
}

}  // namespace capture
