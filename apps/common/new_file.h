// SPDX-License-Identifier: GPL-3.0-or-later
// Files created new and exclusively, never through a link nor over a file that is there: the
// one way both programs make a file before it takes its final name.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// Creates path new, writes size bytes and closes it; on failure removes it and returns false,
// error saying "path: reason".
bool write_new_file(const std::string& path, const void* data, std::size_t size, std::string& error);

// The same under a fresh random name: pattern ends in XXXXXX, as for mkstemp, and becomes the
// name made.
bool write_temporary_file(std::string& pattern, const void* data, std::size_t size, std::string& error);

}  // namespace common
