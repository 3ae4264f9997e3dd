// SPDX-License-Identifier: GPL-3.0-or-later
// A program on the slave side of a pseudo-terminal, its controlling terminal, read on the master.
#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// A normal exit with 3 gives 3, and a death by SIGKILL, signal 9, gives 137. The result is never
// negative, so a status_ of -1 can mean that no end has been seen yet.
int wait_status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

}  // namespace

PtyProgram::PtyProgram(const std::string& path, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, int cols, int rows) {
  // O_NOCTTY keeps the terminal from becoming the test's own controlling one, and O_CLOEXEC closes
  // the master in the child at execve.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  const std::string slave = ptsname(master_);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  std::vector<std::string> environment = env;
  for (const char* kept : {"PATH", "HOME"})
    if (const char* v = std::getenv(kept)) environment.push_back(std::string(kept) + "=" + v);
  // Both arrays are filled before the fork, so the child allocates nothing. They point into path,
  // args and environment, which must stay unchanged until execve.
  std::vector<char*> argv{const_cast<char*>(path.c_str())}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // TIOCSCTTY below needs a session leader without a controlling terminal, which setsid makes of
    // the child.
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(127);
    ioctl(fd, TIOCSCTTY, 0);
    ioctl(fd, TIOCSWINSZ, &size);
    for (int target : {0, 1, 2}) dup2(fd, target);
    if (fd > 2) close(fd);
    // An ignored signal stays ignored across execve, so the default is restored whatever the test
    // process had set.
    signal(SIGPIPE, SIG_DFL);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  // Once ended() has reaped the child, its pid may belong to another process, so only a child with
  // no recorded status is killed and waited for.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

std::size_t PtyProgram::read_for(std::chrono::milliseconds for_time, std::size_t most) {
  const auto until = Clock::now() + for_time;
  std::size_t got = 0;
  while (got < most) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) != 1) break;
    char bytes[4096];
    // The smaller bound keeps the total within `most`: with 5000 asked for and 4096 read, the next
    // read takes at most 904.
    const ssize_t n = read(master_, bytes, std::min(sizeof bytes, most - got));
    if (n < 0 && errno == EINTR) continue;
    closed_ = n <= 0;  // EIO: no program holds the terminal open
    if (closed_) break;
    output_.append(bytes, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool PtyProgram::read_until(const std::function<bool(const std::string&)>& check, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  // The check sees all output since the start, not just the new bytes, and runs before the
  // deadline is looked at.
  while (!check(output_)) {
    if (Clock::now() >= until) return false;
    read_for(std::chrono::milliseconds(20));
  }
  return true;
}

void PtyProgram::type(const std::string& bytes) const {
  [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
}

bool PtyProgram::ended() {
  int raw = 0;
  // waitpid can reap the child only once, so the status is kept and later calls answer from it.
  if (status_ < 0 && waitpid(pid_, &raw, WNOHANG) == pid_) status_ = wait_status(raw);
  return status_ >= 0;
}

int PtyProgram::finish(std::chrono::milliseconds timeout) {
  // Both loops share this deadline. A descendant that holds the terminal open can delay the return
  // until then, but the status is still given.
  const auto until = Clock::now() + timeout;
  while (!ended() && Clock::now() < until) read_for(std::chrono::milliseconds(20));
  // Its last bytes may reach this side after it ended: read on until the terminal says it is closed.
  while (status_ >= 0 && !closed_ && Clock::now() < until) read_for(std::chrono::milliseconds(20));
  return status_;
}

}  // namespace testing_support
