// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of output files (one or two per frame) that appear under their names together,
// when the run ends well, or not at all: each is kept under a temporary name until then.
#pragma once

#include <string>
#include <vector>

#include "apps/varnok64k-capture/output_file.h"

namespace capture {

class OutputFolder {
 public:
  // Makes the folder (and its parents) when missing; throws OutputError.
  explicit OutputFolder(const std::string& dir);
  // Removes the files not committed, and the folders it made when they are empty again.
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // A complete file named name inside the folder; throws OutputError.
  void write(const std::string& name, const void* data, std::size_t size);
  std::size_t files() const { return files_.size(); }
  // Renames every file into place; throws OutputError.
  void commit();
  void abort() noexcept;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::vector<std::string> made_;  // folders this run created, outermost first
  std::vector<OutputFile> files_;
};

}  // namespace capture
