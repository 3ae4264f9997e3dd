// SPDX-License-Identifier: GPL-3.0-or-later
// A file system of a few kilobytes for one process, to see what a full disk does.
#pragma once

#include <filesystem>

namespace testing_support {

// Mounts a tmpfs of `size` ("64k") on `dir` for this process alone (a mount namespace of its
// own, and a user namespace where the process may not make one); false if the machine does not
// allow it. Call it in a child process.
bool mount_small_filesystem(const std::filesystem::path& dir, const char* size);

}  // namespace testing_support
