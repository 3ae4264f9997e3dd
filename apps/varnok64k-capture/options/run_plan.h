// SPDX-License-Identifier: GPL-3.0-or-later
// Which frames a run goes through, and which of them its progress line counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apps/varnok64k-capture/options/settings.h"

namespace capture {

// An output goes to standard output.
bool writes_standard_output(const Settings& settings);

// Every output takes only the selected frames: nothing needs the frames after the last one,
// and the progress line counts only the selected ones.
bool limited_to_selection(const Settings& settings);

// The last frame the run goes to: --until-frame, or the last selected frame when nothing
// needs more; nullopt for the show's end.
std::optional<std::uint64_t> last_frame(const Settings& settings);

// The frames the progress line counts to, when known beforehand.
std::optional<std::uint64_t> frames_to_count(const Settings& settings);

// Empty, or why the selection writes nothing: it starts after the run's last frame, or past
// the end of a show of `frames` frames.
std::string check_selection(const Settings& settings, std::optional<std::uint64_t> frames);

// Empty, or a warning that part of the selection lies past the end of a show of `frames`.
std::string selection_past_the_end(const Settings& settings, std::uint64_t frames);

}  // namespace capture
