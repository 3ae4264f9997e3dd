// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the child with posix_spawn, feeding it through a polled pipe with a timeout, and
// reading its exit and last line of errors.
#include "apps/varnok64k-capture/encoders/piped_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "apps/varnok64k-capture/stop_signal.h"

extern char** environ;

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the stop flag: a signal ends the run well within a second.
constexpr int kPollMs = 50;

std::string read_all(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
  return text;
}

std::string last_line(std::FILE* log) {
  std::string text = read_all(log);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  const std::size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

std::FILE* temporary_file() {
  std::FILE* f = std::tmpfile();
  if (f) fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
  return f;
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

[[noreturn]] void cannot_start(const std::string& program, const std::string& what, int error) {
  throw CannotStart("cannot start " + program + ": " + what + std::strerror(error), error);
}

}  // namespace

PipedProcess::PipedProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, bool keep_output)
    : timeout_(timeout) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) cannot_start(argv[0], "pipe: ", errno);
  pipe_ = fds[1];
  log_ = temporary_file();
  if (keep_output) output_ = temporary_file();
  if (!log_ || (keep_output && !output_)) {
    const int err = errno;
    close(fds[0]);
    close(pipe_);
    pipe_ = -1;
    if (log_) std::fclose(log_);
    log_ = nullptr;
    cannot_start(argv[0], "temporary file: ", err);
  }
  // Frames are large; a bigger pipe lets the child work while the next one is made.
  fcntl(pipe_, F_SETPIPE_SZ, 1 << 20);
  // Writes wait in poll, where the stop flag and the timeout are seen.
  fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) | O_NONBLOCK);

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, fds[0], 0);
  if (output_)
    posix_spawn_file_actions_adddup2(&setup.actions, fileno(output_), 1);
  else
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, fileno(log_), 2);
  // We ignore SIGXFSZ and may block others; the child gets its signals as usual.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> args;
  std::vector<std::string> strings = argv;
  for (std::string& s : strings) args.push_back(s.data());
  args.push_back(nullptr);
  const int err = posix_spawnp(&pid_, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  close(fds[0]);
  if (err != 0) {
    pid_ = -1;
    close(pipe_);
    pipe_ = -1;
    std::fclose(log_);
    log_ = nullptr;
    if (output_) std::fclose(output_);
    output_ = nullptr;
    cannot_start(argv[0], "", err);
  }
}

PipedProcess::~PipedProcess() {
  if (pipe_ >= 0) close(pipe_);
  if (pid_ > 0) {
    kill();
    waitpid(pid_, nullptr, 0);
  }
  if (log_) std::fclose(log_);
  if (output_) std::fclose(output_);
}

std::string PipedProcess::write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  auto progress = Clock::now();
  while (size > 0) {
    if (stop_signal()) return "stopped by " + signal_name(stop_signal());
    const ssize_t n = ::write(pipe_, p, size);
    if (n > 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
      progress = Clock::now();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return std::strerror(errno);
    if (Clock::now() - progress > timeout_)
      return "it read nothing for " + std::to_string(timeout_.count() / 1000) + " s and was ended";
    pollfd writable{pipe_, POLLOUT, 0};
    poll(&writable, 1, kPollMs);
  }
  return "";
}

void PipedProcess::kill() {
  if (pid_ > 0) ::kill(-pid_, SIGKILL);
}

std::string PipedProcess::finish() {
  if (pid_ < 0) return "";
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  int status = 0;
  const auto start = Clock::now();
  std::string late;
  while (true) {
    // Seen ended but not yet reaped, its group cannot be another's.
    siginfo_t info{};
    const int seen = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (seen == 0 && info.si_pid == pid_) break;
    if (seen != 0 && errno != EINTR) return std::string("cannot wait for it: ") + std::strerror(errno);
    if (stop_signal()) {
      kill();
    } else if (late.empty() && Clock::now() - start > timeout_) {
      late = "it did not end within " + std::to_string(timeout_.count() / 1000) + " s and was ended";
      kill();
    }
    poll(nullptr, 0, 5);
  }
  // The group's other members, if any, go with it.
  ::kill(-pid_, SIGKILL);
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (!late.empty()) return late;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::string said = last_line(log_);
  if (!said.empty()) return said;
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

std::string PipedProcess::output() const { return output_ ? read_all(output_) : ""; }

std::string start_failure_hint(const CannotStart& e, const std::string& missing) {
  if (e.error == EMFILE || e.error == ENFILE) return "the open file descriptors ran out; see ulimit -n";
  if (e.error == ENOMEM || e.error == EAGAIN) return "the system could not start another process";
  return missing;
}

}  // namespace capture
