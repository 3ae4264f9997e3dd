// SPDX-License-Identifier: GPL-3.0-or-later
// One output file that appears complete under its name or not at all.
//
// The rule for every file the capture writes: it is created new and exclusively under a short
// hidden temporary name beside its target (so that a name of 255 bytes stays legal; leftovers.h
// tells what a kill leaves), and renamed over the target only once complete, so whatever the
// target was (a file, a link) is replaced, never written through. A target
// that is a symbolic link to a file, a directory, or a file without write permission is
// refused before anything is written. Standard output ("-"), devices and pipes (named
// directly or through a link, as /dev/stdout is) are written to directly.
#pragma once

#include <sys/types.h>

#include <string>

namespace capture {

// What a user's target is now, once it has been found fit to be written; throws OutputError
// saying why one is refused.
struct TargetState {
  bool exists = false;
  bool stream = false;  // written directly
  mode_t mode = 0;      // a new file's permissions: those of the file it replaces, if any
};
TargetState examine_target(const std::string& target);

class OutputFile {
 public:
  // Opens the target for writing; throws OutputError.
  explicit OutputFile(const std::string& target);
  // Removes the temporary file unless committed.
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;

  // Throws OutputError, or Interrupted when a stop signal breaks a blocked write.
  void write(const void* data, std::size_t size);
  // Writes over bytes already written, in a file that is not written directly. Throws OutputError.
  void write_at(std::uint64_t offset, const void* data, std::size_t size);
  // Ends writing; the file stays under its temporary name. Throws OutputError.
  void close();
  // Closes and renames into place. Throws OutputError.
  void commit();
  // Closes and removes the temporary file.
  void abort() noexcept;

  const std::string& target() const { return target_; }
  // Where the bytes go until commit: the temporary file, or the target itself when direct.
  const std::string& path() const { return temp_.empty() ? target_ : temp_; }
  bool direct() const { return temp_.empty(); }

 private:
  [[noreturn]] void fail(int error);

  std::string target_;
  std::string temp_;  // empty when written directly
  int fd_ = -1;
};

}  // namespace capture
