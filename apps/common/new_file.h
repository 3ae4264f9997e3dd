// SPDX-License-Identifier: GPL-3.0-or-later
// Files created new and exclusively, never through a link nor over a file that is there: the
// one way both programs make a file before it takes its final name.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace common {

// Creates path new, writes size bytes and closes it; on failure removes it and returns false,
// error saying "path: reason".
bool write_new_file(const std::string& path, const void* data, std::size_t size, std::string& error);

// How a complete file takes a name without replacing a file that has it: each call returns 0,
// or -1 with errno set. A test gives calls that refuse, as some file systems do.
struct Naming {
  int (*rename_noreplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
};
extern const Naming kSystemNaming;

// Writes the bytes into folder under the first of name(1), name(2) ... name(9999) that no file
// has, and returns that name; on failure an empty string, error saying "NAME: reason" with the
// name the file was to take. The bytes go first under a fresh hidden name, which is then renamed
// without replacing, or else linked (file systems refuse one or the other); where both are
// refused (FAT, some network and FUSE mounts) the file is made under its name exclusively and
// removed again if it cannot be written whole.
std::string write_under_free_name(const std::string& folder, const std::function<std::string(int)>& name,
                                  const void* data, std::size_t size, std::string& error,
                                  const Naming& naming = kSystemNaming);

}  // namespace common
