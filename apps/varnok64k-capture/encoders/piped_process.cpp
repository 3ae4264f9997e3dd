// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the child by fork and exec, bound to die with the tool, feeding it through a polled
// pipe with a timeout, and reading its exit and last line of errors.
#include "apps/varnok64k-capture/encoders/piped_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// Where PATH finds the program, as a shell would; a name with a slash is taken as it is.
std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string dirs = path && *path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = (end == at ? std::string(".") : dirs.substr(at, end - at)) + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    at = end + 1;
  }
  return "";
}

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

  const int devnull = output_ ? -1 : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int report[2] = {-1, -1};
  const std::string program = find_program(argv[0]);
  std::vector<char*> args;
  std::vector<std::string> strings = argv;
  for (std::string& s : strings) args.push_back(s.data());
  args.push_back(nullptr);
  int err = program.empty() ? ENOENT : 0;
  if (!err && ((!output_ && devnull < 0) || pipe2(report, O_CLOEXEC) != 0)) err = errno;
  const pid_t parent = getpid();
  if (!err) pid_ = fork();
  if (pid_ == 0) {
    // Only calls safe after a fork of threads, up to exec. The child is killed when the tool
    // dies, even by SIGKILL; had the tool died before prctl, the parent is another already.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(fds[0], 0);
    dup2(output_ ? fileno(output_) : devnull, 1);
    dup2(fileno(log_), 2);
    // We ignore SIGXFSZ and may block others; the child gets its signals as usual.
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &usual, nullptr);
    sigaction(SIGXFSZ, &usual, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(program.c_str(), args.data(), environ);
    const int failed = errno;
    (void)!::write(report[1], &failed, sizeof failed);
    _exit(127);
  }
  if (!err && pid_ < 0) err = errno;
  close(fds[0]);
  if (devnull >= 0) close(devnull);
  if (report[1] >= 0) close(report[1]);
  if (pid_ > 0) {
    // The report pipe closes at exec: nothing read means the program runs.
    int failed = 0;
    ssize_t n;
    while ((n = read(report[0], &failed, sizeof failed)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof failed)) {
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      err = failed;
    }
  }
  if (report[0] >= 0) close(report[0]);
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
