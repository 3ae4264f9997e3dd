// The window player under a storm of window events on a virtual X screen: resizes down to one
// pixel and past the screen, fullscreen toggles (F11, Alt+Enter) and show keys at seeded random
// moments. It never crashes or hangs, ends promptly however its window goes, and when the show
// ends on its own it still leaves the closing line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char kClosingLine[] = "■ Varnok 64K - by Brumaris\n  Thanks for watching! ╕\n";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A child process with its own environment, standard output and error going to files.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& dir)
      : out_(dir / "stdout"), err_(dir / "stderr") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // The exit status (-signal when killed by one), or nothing if it is still running after `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!status_) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_)
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
      else if (Clock::now() >= until)
        return std::nullopt;
      else
        std::this_thread::sleep_for(1ms);
    }
    return status_;
  }
  std::string out() const { return ReadFile(out_); }
  std::string err() const { return ReadFile(err_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  fs::path out_, err_;
};

// How a storm ends.
enum class End { DestroyWindow, KillConnection, ShowEnds };

struct Storm {
  const char* name;
  unsigned seed;
  int events;
  End end;
};

void PrintTo(const Storm& s, std::ostream* os) { *os << s.name; }

class PlayerStorm : public ::testing::TestWithParam<Storm> {
 protected:
  static void SetUpTestSuite() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    dir_ = fs::temp_directory_path() / ("varnok-storm-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb picks a free display itself and writes its number to the pipe once it is ready. It
    // must not reset when its last client leaves: the player connecting then would find no display.
    const std::vector<std::string> argv{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                        "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&xvfb_, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) xvfb_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c;
    while (xvfb_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  static void TearDownTestSuite() {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start: " << ReadFile(dir_ / "xvfb.log");
    run_dir_ = dir_ / GetParam().name;
    fs::create_directories(run_dir_ / "xdotool");
  }

  // The environment of this process on the virtual screen. The sanitizers' leak check would
  // report the system's display libraries, which are not ours.
  std::vector<std::string> environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("LSAN_OPTIONS=", 0) != 0)
        env.push_back(v);
    }
    env.push_back("DISPLAY=" + display_);
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    return env;
  }

  std::string xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child tool(argv, environment(), run_dir_ / "xdotool");
    return tool.started() && tool.wait(30s) == 0 ? tool.out() : "";
  }

  std::string wait_for_window(Child& player) const {
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until && !player.wait(0ms)) {
      const std::string id = xdotool({"search", "--onlyvisible", "--name", "^Varnok 64K$"});
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(50ms);
    }
    return "";
  }

  static inline pid_t xvfb_ = -1;
  static inline std::string display_;
  static inline fs::path dir_;
  fs::path run_dir_;
};

TEST_P(PlayerStorm, SurvivesWindowEventsAndEndsPromptly) {
  const Storm& storm = GetParam();
  Child player({VARNOK_PLAYER}, environment(), run_dir_);
  ASSERT_TRUE(player.started());
  const std::string window = wait_for_window(player);
  ASSERT_FALSE(window.empty()) << player.err();

  std::mt19937 random(storm.seed);
  bool key_pressed = false;
  for (int k = 0; k < storm.events; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
    // The last event of a storm that ends with the show is a key, so that the show rushes to its end.
    const unsigned kind = storm.end == End::ShowEnds && k == storm.events - 1 ? 4 : random() % 5;
    if (kind <= 1) {
      const unsigned w = kind == 0 ? 1 + random() % 64 : 300 + random() % 3000;
      const unsigned h = kind == 0 ? 1 + random() % 64 : 200 + random() % 2500;
      xdotool({"windowsize", window, std::to_string(w), std::to_string(h)});
    } else {
      xdotool({"windowfocus", "--sync", window});
      const char* keys[] = {"F11", "alt+Return", "space"};
      xdotool({"key", keys[kind - 2]});
      key_pressed = key_pressed || kind == 4;
    }
    ASSERT_FALSE(player.wait(0ms).has_value()) << "the player ended during the storm, at event " << k << ": "
                                               << player.err();
  }

  if (storm.end == End::ShowEnds) {
    ASSERT_TRUE(key_pressed);
    // A key rushes the show through its set-ups and fixed waits: at most the loading screen, the
    // logo, the fake ending and the fake crash, about 40 s.
    const std::optional<int> status = player.wait(120s);
    ASSERT_TRUE(status.has_value()) << "the show did not end after the key";
    EXPECT_EQ(*status, 0) << player.err();
    EXPECT_EQ(player.out(), kClosingLine);
    EXPECT_EQ(player.err(), "");
    return;
  }
  const auto start = Clock::now();
  xdotool({storm.end == End::DestroyWindow ? "windowclose" : "windowkill", window});
  const std::optional<int> status = player.wait(10s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  ASSERT_TRUE(status.has_value()) << "the player still runs 10 s after its window went";
  std::printf("%s: exit %d after %lld ms\n", storm.name, *status, static_cast<long long>(took.count()));
  RecordProperty("exit_ms", static_cast<int>(took.count()));
  // Half a second is the aim; the margin is for a loaded machine running tests side by side.
  EXPECT_LT(took, 1500ms);
  EXPECT_GE(*status, 0) << "killed by a signal: " << player.err();
  if (storm.end == End::DestroyWindow) {
    EXPECT_EQ(*status, 0) << player.err();
    EXPECT_EQ(player.out(), "") << "an early end leaves no closing line";
    EXPECT_EQ(player.err(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Storms, PlayerStorm,
                         ::testing::Values(Storm{"ResizeAndToggleThenClose", 7, 24, End::DestroyWindow},
                                           Storm{"LongStormThenClose", 1994, 40, End::DestroyWindow},
                                           Storm{"StormThenConnectionKilled", 64, 16, End::KillConnection},
                                           Storm{"StormAndAKeyThenTheShowEnds", 1513, 20, End::ShowEnds}),
                         [](const ::testing::TestParamInfo<Storm>& info) { return std::string(info.param.name); });

}  // namespace
