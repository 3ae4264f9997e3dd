// SPDX-License-Identifier: GPL-3.0-or-later
// An output file written under a temporary name beside its target and renamed into place, or
// written straight into a stream (a pipe, a terminal) that cannot be renamed.
#include "apps/varnok64k-capture/outputs/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/varnok64k-capture/outputs/leftovers.h"
#include "apps/varnok64k-capture/outputs/output_error.h"
#include "apps/varnok64k-capture/stop_signal.h"

namespace capture {

namespace {

// Examines a target, then sends bytes either to a hidden temporary file or straight into a target
// that is a stream. The constructor records that choice in temp_: a name there means commit must
// rename and abort must unlink, an empty one means neither does. Bytes go through fd_, which is -1
// once closed. A failed write, close or rename cleans up through fail before it throws.
bool is_stream(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode); }

[[noreturn]] void refuse(const std::string& target, const char* why) { throw OutputError(target + ": " + why); }

// The permissions the new file gets: those of the file it replaces, else an ordinary new file's.
mode_t new_mode(const struct stat* replaced) {
  if (replaced) return replaced->st_mode & 0777;
  // umask can only be read by setting it, so it is put back at once. With a mask of 022 a new file
  // gets 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TargetState examine_target(const std::string& target) {
  struct stat link {};
  struct stat st {};
  TargetState t;
  t.exists = lstat(target.c_str(), &link) == 0;
  if (t.exists && S_ISLNK(link.st_mode)) {
    if (stat(target.c_str(), &st) != 0 || !is_stream(st.st_mode))
      refuse(target, "is a symbolic link; outputs are never written through one");
  } else {
    st = link;
  }
  if (t.exists && S_ISDIR(st.st_mode)) refuse(target, "is a directory");
  t.stream = t.exists && is_stream(st.st_mode);
  // access succeeds for root even on a file of mode 0444, so the write bits are looked at too.
  if (t.exists && !t.stream && (access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0))
    refuse(target, "is read-only; it is not replaced");
  t.mode = new_mode(t.exists && !t.stream ? &st : nullptr);
  return t;
}

OutputFile::OutputFile(const std::string& target) : target_(target) {
  if (target == "-") {
    // A duplicate, so that closing fd_ leaves the process's own standard output open.
    fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) throw OutputError("-: standard output: " + std::string(std::strerror(errno)));
    return;
  }
  const TargetState t = examine_target(target);
  if (t.stream) {
    // Without O_CREAT and O_TRUNC, a pipe swapped for a plain file since it was examined is not
    // emptied here, and the fstat below then refuses it.
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) fail(errno);
    struct stat opened {};
    if (fstat(fd_, &opened) != 0 || !is_stream(opened.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      refuse(target, "changed while it was opened");
    }
    return;
  }
  std::string temp = temporary_pattern(target);
  fd_ = mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) fail(errno);
  temp_ = std::move(temp);
  fchmod(fd_, t.mode);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_) {
  // A moved-from string need not be empty, and a name left here would let the old object's
  // destructor unlink the new one's file.
  other.temp_.clear();
  other.fd_ = -1;
}

OutputFile::~OutputFile() { abort(); }

void OutputFile::fail(int error) {
  const std::string said = target_ + ": " + std::strerror(error);
  abort();
  throw OutputError(said);
}

void OutputFile::write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // A signal may cut a write to a slow reader short, and the rest would block again.
    check_stop_signal();
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno != EINTR) fail(errno);
      continue;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void OutputFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno != EINTR) fail(errno);
      continue;
    }
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
}

void OutputFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Forgotten before the close, because Linux frees the number even when close reports an error,
  // and abort would close it a second time.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

void OutputFile::commit() {
  // Closed first, so that a write error reported only at close stops the rename and the old target
  // stays.
  close();
  if (temp_.empty()) return;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  temp_.clear();
}

void OutputFile::abort() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace capture
