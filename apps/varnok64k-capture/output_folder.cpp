// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "apps/varnok64k-capture/output_error.h"

namespace capture {

// Makes a folder with its missing parents, gathers finished files in it and commits them together.
// made_ and files_ hold what would still have to be undone, so commit empties both and the
// destructor's abort then finds nothing to do.
OutputFolder::OutputFolder(const std::string& dir) : dir_(dir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = fs::path(dir).lexically_normal(); !p.empty() && !fs::exists(fs::symlink_status(p, ec));
       p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
      // Saved before abort, whose rmdir calls may change errno.
      const int err = errno;
      // The destructor does not run when a constructor throws, so the folders made so far are
      // removed here.
      abort();
      throw OutputError(dir + ": cannot create directory: " + std::strerror(err));
    }
    made_.push_back(it->string());
  }
  if (!fs::is_directory(dir, ec)) {
    abort();
    throw OutputError(dir + ": is not a directory");
  }
}

OutputFolder::~OutputFolder() { abort(); }

void OutputFolder::write(const std::string& name, const void* data, std::size_t size) {
  OutputFile file(dir_ + "/" + name, OutputFile::Naming::folder);
  file.write(data, size);
  file.close();
  files_.push_back(std::move(file));
}

void OutputFolder::commit() {
  for (OutputFile& f : files_) f.commit();
  files_.clear();
  made_.clear();
}

void OutputFolder::abort() noexcept {
  files_.clear();
  // Innermost first, after the files are dropped: rmdir removes only empty folders, so one that
  // holds anything else stays.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) rmdir(it->c_str());
  made_.clear();
}

}  // namespace capture
