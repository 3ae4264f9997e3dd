// SPDX-License-Identifier: GPL-3.0-or-later
#include "apps/varnok64k-capture/piped_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "apps/varnok64k-capture/stop_signal.h"

// Runs a child program fed through a pipe: its standard output is discarded and its standard error
// goes to a temporary file. Data passes in through write(), then finish() closes the pipe, reaps
// the child and turns its exit status and that file into one message. So writing must come before
// finish(). A pid_ or pipe_ of -1 marks what is already released, which the destructor then skips.
extern char** environ;

namespace capture {

namespace {

// The child's standard error shares this file's offset, so reading must first go back to the
// start. A carriage return also starts a line: "10%\rfailed\n" gives "failed". A log that is empty
// or holds only blanks gives "".
std::string last_line(std::FILE* log) {
  std::string text;
  std::rewind(log);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, log)) > 0) text.append(buf, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  const std::size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Releases what posix_spawn needs, whichever way the constructor leaves.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

PipedProcess::PipedProcess(const std::vector<std::string>& argv) {
  int fds[2];
  // Were the write end to leak into a child, closing pipe_ would not bring that child the end of
  // its input. The copies made by dup2 for descriptors 0 and 2 do not inherit the close-on-exec
  // flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  pipe_ = fds[1];
  log_ = std::tmpfile();
  if (!log_) {
    const int err = errno;
    close(fds[0]);
    close(pipe_);
    throw std::runtime_error(std::string("temporary file: ") + std::strerror(err));
  }
  fcntl(fileno(log_), F_SETFD, FD_CLOEXEC);
  // Frames are large; a bigger pipe lets the child work while the next one is made.
  fcntl(pipe_, F_SETPIPE_SZ, 1 << 20);

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, fileno(log_), 2);
  // We ignore SIGPIPE and SIGXFSZ and may block others; the child gets its signals as usual.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  // posix_spawnp takes pointers to mutable characters, so args points into these copies, which
  // must outlive the call.
  std::vector<std::string> strings = argv;
  for (std::string& s : strings) args.push_back(s.data());
  args.push_back(nullptr);
  const int err = posix_spawnp(&pid_, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  // With the read end still open here, a write after the child's death would fill the pipe and
  // block instead of failing with EPIPE.
  close(fds[0]);
  if (err != 0) {
    // The destructor does not run when a constructor throws, so everything is released by hand.
    pid_ = -1;
    close(pipe_);
    pipe_ = -1;
    std::fclose(log_);
    log_ = nullptr;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(err));
  }
}

PipedProcess::~PipedProcess() {
  if (pipe_ >= 0) close(pipe_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (log_) std::fclose(log_);
}

bool PipedProcess::write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(pipe_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A pipe may take only part of the data, so go on from the first byte not yet taken.
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void PipedProcess::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

std::string PipedProcess::finish() {
  // The child sees the end of its input only once this end is closed; waiting first could last
  // forever.
  close(pipe_);
  pipe_ = -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    // A stop signal must not wait for the encoder to finish the video.
    if (stop_signal()) ::kill(pid_, SIGKILL);
  }
  // Once reaped, the number may go to another process, which kill() or the destructor must not
  // hit.
  pid_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::string said = last_line(log_);
  if (!said.empty()) return said;
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace capture
