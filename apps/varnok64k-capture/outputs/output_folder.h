// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of output files (one or two per frame) that appear under their names together,
// when the run ends well, or not at all. A target that is new or empty is replaced with one
// rename by a private folder made beside it, so that even a kill leaves the whole folder or
// none of it. A target that already holds files gets the private folder inside it, and the
// files are renamed from there one by one at the end, each replacing (never writing through)
// what has its name: a kill during those renames leaves some new files in place, the rest in
// the private folder, and never a partial file under a final name.
#pragma once

#include <string>
#include <vector>

namespace capture {

class OutputFolder {
 public:
  // Makes the private folder; throws OutputError. The target's parent folder exists.
  explicit OutputFolder(const std::string& dir);
  // Removes what was not committed.
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // A complete file named name inside the folder; throws OutputError.
  void write(const std::string& name, const void* data, std::size_t size);
  std::size_t files() const { return names_.size(); }
  // Puts every file in place; throws OutputError.
  void commit();
  void abort() noexcept;

  const std::string& dir() const { return dir_; }

 private:
  [[noreturn]] void fail(const std::string& what, int error);

  std::string dir_;
  std::string private_;          // where the files are written; empty once committed
  bool replaced_whole_ = false;  // the target is new or empty: the private folder takes its place
  std::vector<std::string> names_;
};

}  // namespace capture
