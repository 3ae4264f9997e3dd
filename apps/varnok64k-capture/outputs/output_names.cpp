// SPDX-License-Identifier: GPL-3.0-or-later
// Empty names, "-" where no stream can go, and folders that are missing or no folder.
#include "apps/varnok64k-capture/outputs/output_names.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace capture {

bool is_stream(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

std::string folder_problem(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return "the folder '" + folder + "' does not exist";
  if (!S_ISDIR(st.st_mode)) return "'" + folder + "' is not a folder";
  return "";
}

std::string check_name(const char* option, const std::string& name, NameKind kind) {
  const std::string said = std::string(option) + ": ";
  if (name.empty()) return said + "the name is empty";
  if (name == "-" && kind == NameKind::kFolder)
    return said +
           "'-' would be standard output, which cannot hold a folder of files; name a folder (./- for one "
           "named -)";
  if (name == "-" && kind == NameKind::kFile)
    return said + "'-' would be standard output, which has no extension to choose the format by; name a file";
  return "";
}

std::string check_folder(const char* option, const std::string& name, NameKind kind) {
  const std::string said = std::string(option) + ": ";
  if (name == "-") return "";
  // A trailing slash names the folder itself, whose parent is what must exist.
  const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
  const std::filesystem::path parent = path.has_filename() ? path.parent_path() : path.parent_path().parent_path();
  if (const std::string problem = folder_problem(parent.empty() ? "." : parent.string()); !problem.empty())
    return said + "'" + name + "': " + problem;
  if (kind == NameKind::kFile && is_stream(name)) {
    // A device or a pipe gets the finished video at the end; it is made in the system's
    // temporary folder until then.
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp)
      if (const std::string problem = folder_problem(tmp); !problem.empty())
        return said + "'" + name + "' is written by way of TMPDIR, and " + problem;
  }
  return "";
}

}  // namespace capture
