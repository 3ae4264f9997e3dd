// SPDX-License-Identifier: GPL-3.0-or-later
// How a hint names another program of the package so that typing it runs that program.
#include "apps/common/runnable_name.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace common {

namespace {

bool same_file(const struct stat& a, const std::string& path) {
  struct stat b {};
  return stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string runnable_name(const char* program) {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return program;
  std::string beside(self, static_cast<std::size_t>(length));
  beside = beside.substr(0, beside.rfind('/') + 1) + program;
  struct stat sibling {};
  if (stat(beside.c_str(), &sibling) != 0) return program;
  // The first of the PATH's folders to hold the name is the one the shell runs.
  const char* path = std::getenv("PATH");
  for (std::string folders = path ? path : ""; !folders.empty();) {
    const std::size_t colon = folders.find(':');
    const std::string folder = folders.substr(0, colon);
    folders = colon == std::string::npos ? "" : folders.substr(colon + 1);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return same_file(sibling, candidate) ? program : beside;
  }
  return beside;
}

}  // namespace common
