// SPDX-License-Identifier: GPL-3.0-or-later
// What a killed run leaves: its hidden working files and folders, each named with the process
// that made it (.varnok64k-PID-XXXXXX). A later run beside the same outputs removes those whose
// process is gone, and says so; a name whose process still runs (or whose number came back to
// another process) is left alone.
#pragma once

#include <string>
#include <vector>

#include "apps/varnok64k-capture/options/settings.h"

namespace capture {

// The hidden name pattern for mkstemp and mkdtemp in path's folder, carrying this process's id.
std::string temporary_pattern(const std::string& path);

// Removes the leftovers of gone processes from the folders where the outputs' working files go:
// beside each output, inside each output folder, and in TMPDIR for a video to a pipe. One line
// per removal, saying what was removed.
std::vector<std::string> sweep_leftovers(const Settings& settings);

}  // namespace capture
