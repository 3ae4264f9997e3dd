// SPDX-License-Identifier: GPL-3.0-or-later
// The refusals every program words alike, one line each, whether CLI11 reads its options or the
// window player's own loop does (a printf format each, so that the player pays no string code for
// them): an option given twice, one no program has, a word no option takes, and --start's word.
#pragma once

#include <optional>

#include "viewer/realtime_host.h"

namespace common {

inline constexpr char kGivenTwice[] = "%s: given twice";
inline constexpr char kUnknownOption[] = "unknown option %s; see --help";
inline constexpr char kUnexpectedArgument[] = "unexpected argument '%s'; see --help";
inline constexpr char kStartRefused[] =
    "--start takes a scene's name, a frame number or a time like 1:23.5 or 83.5s, not '%s'";

// Where --start's word asks the show to start; empty when it is none of the forms (kStartRefused
// says so). Whether the show gets there is the playback's to say (Playback::start_at).
std::optional<viewer::Target> start_target(const char* word);

}  // namespace common
