// SPDX-License-Identifier: GPL-3.0-or-later
// An output folder made privately beside its target and renamed into place when the run ends.
#include "apps/varnok64k-capture/outputs/output_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "apps/common/new_file.h"
#include "apps/varnok64k-capture/outputs/leftovers.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "apps/varnok64k-capture/outputs/output_file.h"

namespace capture {

namespace {

namespace fs = std::filesystem;

bool is_empty_dir(const std::string& dir) {
  std::error_code ec;
  return fs::is_empty(dir, ec) && !ec;
}

}  // namespace

OutputFolder::OutputFolder(const std::string& dir) : dir_(dir) {
  std::error_code ec;
  const fs::path target = fs::path(dir).lexically_normal();
  const auto status = fs::symlink_status(target, ec);
  const bool exists = fs::exists(status);
  if (exists && !fs::is_directory(fs::status(target, ec))) {
    abort();
    throw OutputError(dir + ": is not a directory");
  }
  // A link to a folder is kept: the files go into the folder it names.
  replaced_whole_ = !exists || (!fs::is_symlink(status) && is_empty_dir(dir));
  std::string made = temporary_pattern(replaced_whole_ ? target.string() : (target / "x").string());
  if (!mkdtemp(made.data())) {
    // Beside a folder that cannot be written, the files are made inside it.
    if (!exists || (errno != EACCES && errno != EROFS && errno != EPERM)) fail("cannot create directory", errno);
    replaced_whole_ = false;
    made = temporary_pattern((target / "x").string());
    if (!mkdtemp(made.data())) fail("cannot create directory", errno);
  }
  private_ = made;
}

OutputFolder::~OutputFolder() { abort(); }

void OutputFolder::fail(const std::string& what, int error) {
  const std::string said = dir_ + ": " + what + ": " + std::strerror(error);
  abort();
  throw OutputError(said);
}

void OutputFolder::write(const std::string& name, const void* data, std::size_t size) {
  // What the file will replace is held to the rule for any target, and a link is never replaced.
  const std::string target = dir_ + "/" + name;
  struct stat there {};
  if (lstat(target.c_str(), &there) == 0) {
    if (S_ISLNK(there.st_mode))
      throw OutputError(target + ": is a symbolic link; outputs are never written through one");
    examine_target(target);
    if (!S_ISREG(there.st_mode)) throw OutputError(target + ": is not a plain file");
  }
  std::string error;
  if (!common::write_new_file(private_ + "/" + name, data, size, error)) throw OutputError(dir_ + ": " + error);
  names_.push_back(name);
}

void OutputFolder::commit() {
  if (replaced_whole_) {
    const mode_t mask = umask(0);
    umask(mask);
    struct stat old {};
    // An empty folder replaced keeps its permissions.
    chmod(private_.c_str(), stat(dir_.c_str(), &old) == 0 ? old.st_mode & 07777 : 0777 & ~mask);
    // Another output sharing the folder may have filled it first: then file by file.
    if (std::rename(private_.c_str(), dir_.c_str()) == 0) {
      private_.clear();
    } else if (errno != ENOTEMPTY && errno != EEXIST) {
      fail("cannot put the folder in place", errno);
    }
  }
  if (!private_.empty()) {
    for (const std::string& name : names_)
      if (std::rename((private_ + "/" + name).c_str(), (dir_ + "/" + name).c_str()) != 0) fail(name, errno);
    rmdir(private_.c_str());
    private_.clear();
  }
  names_.clear();
}

void OutputFolder::abort() noexcept {
  if (!private_.empty()) {
    for (const std::string& name : names_) unlink((private_ + "/" + name).c_str());
    rmdir(private_.c_str());
  }
  private_.clear();
  names_.clear();
}

}  // namespace capture
