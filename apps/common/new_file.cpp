// SPDX-License-Identifier: GPL-3.0-or-later
// Making a file new and exclusively (no link followed, nothing there replaced), written in full
// or removed, and giving a finished file a free name on any file system.
#include "apps/common/new_file.h"

#include <fcntl.h>
#include <stdio.h>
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

// Writes into fd, a file just made at path, and closes it; removes it on failure. 0, or why not.
int fill(int fd, const std::string& path, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      unlink(path.c_str());
      return err;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    unlink(path.c_str());
    return err;
  }
  return 0;
}

int open_new(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// 0, or why not: the file is then absent.
int write_new(const std::string& path, const void* data, std::size_t size) {
  const int fd = open_new(path);
  return fd < 0 ? errno : fill(fd, path, data, size);
}

// Under a fresh random name: pattern ends in XXXXXX, as for mkstemp, and becomes the name made.
int write_temporary(std::string& pattern, const void* data, std::size_t size) {
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkstemp makes it private; it gets an ordinary new file's permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return fill(fd, pattern, data, size);
}

// The file system has no such way of naming a file, as opposed to a name that is taken or a
// folder that cannot be written.
bool refused(int err) { return err == EPERM || err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP; }

int rename_noreplace(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

}  // namespace

const Naming kSystemNaming{rename_noreplace, ::link};

bool write_new_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  const int err = write_new(path, data, size);
  return err == 0 || fail(path, err, error);
}

std::string write_under_free_name(const std::string& folder, const std::function<std::string(int)>& name,
                                  const void* data, std::size_t size, std::string& error, const Naming& naming) {
  // A fresh random name, made exclusively: a link planted in the folder is never written through.
  std::string partial = folder + "/.varnok64k-XXXXXX";
  if (const int err = write_temporary(partial, data, size)) return fail(name(1), err, error), "";
  enum Way { Rename, Link, InPlace } way = Rename;
  for (int n = 1; n <= 9999; ++n) {
    const std::string taken = name(n), path = folder + "/" + taken;
    int err = 0;
    for (;;) {
      if (way == Rename) err = naming.rename_noreplace(partial.c_str(), path.c_str()) == 0 ? 0 : errno;
      if (way == Link) err = naming.link(partial.c_str(), path.c_str()) == 0 ? 0 : errno;
      if (way == InPlace) err = write_new(path, data, size);
      if (err == 0 || way == InPlace || !refused(err)) break;
      way = way == Rename ? Link : InPlace;
      // Written where it is named from now on: the hidden copy would only be left behind.
      if (way == InPlace) unlink(partial.c_str());
    }
    if (err == 0) {
      if (way == Link) unlink(partial.c_str());
      return taken;
    }
    if (err != EEXIST || n == 9999) {
      if (way != InPlace) unlink(partial.c_str());
      return fail(taken, err, error), "";
    }
  }
  return "";
}

}  // namespace common
