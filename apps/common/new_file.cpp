// SPDX-License-Identifier: GPL-3.0-or-later
// Making a file new and exclusively (no link followed, nothing there replaced), written in full
// or removed.
#include "apps/common/new_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

namespace {

// "path: reason", put together without string arithmetic: the player carries this too.
bool fail(const std::string& path, int err, std::string& error) {
  error.assign(path).append(": ").append(std::strerror(err));
  return false;
}

// Writes into fd, a file just made at path, and closes it; removes it on failure.
bool fill(int fd, const std::string& path, const void* data, std::size_t size, std::string& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      unlink(path.c_str());
      return fail(path, err, error);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    unlink(path.c_str());
    return fail(path, err, error);
  }
  return true;
}

}  // namespace

bool write_new_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return fail(path, errno, error);
  return fill(fd, path, data, size, error);
}

bool write_temporary_file(std::string& pattern, const void* data, std::size_t size, std::string& error) {
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return fail(pattern, errno, error);
  // mkstemp makes it private; it gets an ordinary new file's permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return fill(fd, pattern, data, size, error);
}

}  // namespace common
