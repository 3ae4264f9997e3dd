// SPDX-License-Identifier: GPL-3.0-or-later
// Programs started as a user starts them, and the virtual X screen the player tests use.
#include "tests/support/x_screen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Runs child programs with posix_spawn and captures their output in files, and keeps an Xvfb
// server for tests to draw on. A Process is spawned in its constructor, polled by wait and killed
// by its destructor if no exit was collected. VirtualScreen::start must come first, since the
// display number it reads from Xvfb goes into the environment that tool hands to its programs.
// Screenshots and window searches both go through tool.
extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The pointers borrow from `strings`, which must outlive the result unchanged; the closing null is
// how exec finds the end.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string path_of(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return fs::path(dir) / program;
  return "";
}

bool on_path(const std::string& program) { return !path_of(program).empty(); }

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& dir)
    : out_(dir / "stdout"), err_(dir / "stderr") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  // Ignored signals stay ignored across exec, so these two are put back to their default action in
  // the child.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args = c_strings(argv), envp = c_strings(env);
  // posix_spawn does no PATH search, so argv[0] must be a path to the program.
  if (posix_spawn(&pid_, argv[0].c_str(), &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
  // Once wait has a status the child is reaped and its pid may belong to another process, so only
  // an uncollected child is killed.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Process::signal(int sig) const { kill(pid_, sig); }

bool Process::signal_thread(const std::string& name, int sig) const {
  std::error_code ec;
  // With the error code, an unreadable task folder gives an empty loop and so false instead of an
  // exception.
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid_) / "task", ec))
    if (read_file(task.path() / "comm") == name + "\n")
      return syscall(SYS_tgkill, pid_, std::stoi(task.path().filename().string()), sig) == 0;
  return false;
}

// The child is polled before the clock is read, so a timeout of 0 still makes one check. The
// status is kept because a child can be reaped only once: exit(3) gives 3, death by SIGKILL gives
// -9, and later calls return the same value.
std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) == pid_)
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    else if (Clock::now() >= until)
      return std::nullopt;
    else
      std::this_thread::sleep_for(2ms);
  }
  return status_;
}

std::vector<std::string> environment_without_display() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("LSAN_OPTIONS=", 0) != 0)
      env.push_back(v);
  }
  env.push_back("LSAN_OPTIONS=detect_leaks=0");
  return env;
}

std::string VirtualScreen::missing_tools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!on_path(tool)) missing += (missing.empty() ? "" : " and ") + std::string(tool);
  return missing;
}

void VirtualScreen::start(const fs::path& dir, const std::string& size) {
  dir_ = dir;
  fs::create_directories(dir_);
  if (!on_path("Xvfb")) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  // Xvfb picks a free display itself and writes its number to the pipe once it is ready. It
  // must not reset when its last client leaves: a player connecting then would find no display.
  const std::vector<std::string> argv{
      "Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-screen", "0", size + "x24", "-nolisten", "tcp"};
  std::vector<char*> args = c_strings(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, args.data(), environ) != 0) xvfb_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, an Xvfb that dies early brings end of file; otherwise the
  // read below would block forever.
  close(fds[1]);
  std::string number;
  char c;
  while (xvfb_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

void VirtualScreen::stop() {
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
  }
  if (!dir_.empty()) fs::remove_all(dir_);
}

std::vector<std::string> VirtualScreen::environment() const {
  std::vector<std::string> env = environment_without_display();
  env.push_back("DISPLAY=" + display_);
  return env;
}

std::string VirtualScreen::tool(const std::vector<std::string>& argv, const fs::path& dir) const {
  std::vector<std::string> resolved = argv;
  resolved[0] = "/usr/bin/" + argv[0];
  fs::create_directories(dir / "tool");
  Process p(resolved, environment(), dir / "tool");
  // A timeout yields no value, which does not equal 0, so it gives an empty string as a failing
  // exit does; the destructor then kills the program.
  return p.started() && p.wait(30s) == 0 ? p.out() : "";
}

Screenshot VirtualScreen::screenshot(const fs::path& dir) const {
  const fs::path file = dir / "screen.ppm";
  tool({"import", "-window", "root", "-depth", "8", ("ppm:" + file.string())}, dir);
  Screenshot s;
  std::istringstream in(read_file(file));
  std::string magic;
  int max = 0;
  in >> magic >> s.width >> s.height >> max;
  // Exactly one whitespace byte parts the header from the pixels; skipping more could swallow
  // pixels whose values look like blanks.
  in.get();
  if (magic != "P6" || max != 255) return Screenshot{};
  s.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (s.bytes.size() < static_cast<std::size_t>(s.width) * s.height * 3) return Screenshot{};
  return s;
}

void VirtualScreen::freeze(bool frozen) const {
  if (xvfb_ > 0) kill(xvfb_, frozen ? SIGSTOP : SIGCONT);
}

std::string VirtualScreen::wait_for_window(Process& player, const fs::path& dir) const {
  const auto until = Clock::now() + 30s;
  // A wait of 0 ms only asks whether the player has ended: any exit status, even 0, stops the
  // loop.
  while (Clock::now() < until && !player.wait(0ms)) {
    const std::string id = tool({"xdotool", "search", "--onlyvisible", "--name", "^Varnok 64K$"}, dir);
    // xdotool prints one window id a line; the first is taken.
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(50ms);
  }
  return "";
}

}  // namespace testing_support
