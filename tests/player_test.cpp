// The window player as a user meets it, on a virtual X screen: the picture, a key that
// rushes the show to its end, closing early, and no display at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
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

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// A program started with its own environment, its output going to files.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out_dir) {
    out_ = out_dir / "stdout";
    err_ = out_dir / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The signals the tests send act as they do in a terminal, whatever the runner ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, &attributes, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int sig) const { kill(pid_, sig); }
  // The exit status, or nothing if it has not ended within the timeout (or died by a signal: -signal).
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!status_) {
      int raw = 0;
      const pid_t r = waitpid(pid_, &raw, WNOHANG);
      if (r == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
      } else if (Clock::now() >= until) {
        return std::nullopt;
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
    return status_;
  }
  std::string out() const { return read_file(out_); }
  std::string err() const { return read_file(err_); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  fs::path out_, err_;
};

// The environment without the variables that point at a display. Under the sanitizers the
// system's display libraries (D-Bus, the GL driver SDL probes) leave blocks behind at exit
// that are none of ours, so the player's leak check is off.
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

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A screenshot of the whole X screen, read from a binary PPM.
struct Screenshot {
  int width = 0, height = 0;
  std::string bytes;
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
            static_cast<unsigned char>(bytes[i + 2])};
  }
};

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!on_path("Xvfb")) return;
    dir_ = fs::temp_directory_path() / ("varnok-player-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Xvfb picks a free display number itself and writes it to the pipe once it is ready. It
    // would reset whenever its last client leaves, and a program connecting meanwhile (the
    // player, while a tool that looked for its window quits) would find no display.
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::vector<std::string> argv{"Xvfb", "-displayfd", fd, "-noreset", "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"};
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      xvfb_ = -1;
      close(fds[0]);
      return;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  static void TearDownTestSuite() {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
      xvfb_ = -1;
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void SetUp() override {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start: " << read_file(dir_ / "xvfb.log");
    run_dir_ = dir_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(run_dir_);
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env = environment_without_display();
    env.push_back("DISPLAY=" + display_);
    return env;
  }

  // Runs a tool on the virtual screen and returns its standard output (empty on failure).
  std::string tool(const std::vector<std::string>& argv) const {
    std::vector<std::string> resolved = argv;
    resolved[0] = "/usr/bin/" + argv[0];
    fs::create_directories(run_dir_ / "tool");
    Process p(resolved, environment(), run_dir_ / "tool");
    return p.started() && p.wait(30s) == 0 ? p.out() : "";
  }

  // The player's window, once it is mapped; empty if none appears within the timeout.
  std::string wait_for_window(Process& player) {
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until && !player.wait(0ms)) {
      std::string id = tool({"xdotool", "search", "--onlyvisible", "--name", "^Varnok 64K$"});
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(50ms);
    }
    return "";
  }

  Screenshot screenshot() const {
    const fs::path file = run_dir_ / "screen.ppm";
    tool({"import", "-window", "root", "-depth", "8", ("ppm:" + file.string())});
    Screenshot s;
    std::istringstream in(read_file(file));
    std::string magic;
    int max = 0;
    in >> magic >> s.width >> s.height >> max;
    in.get();
    if (magic != "P6" || max != 255) return Screenshot{};
    s.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (s.bytes.size() < static_cast<std::size_t>(s.width) * s.height * 3) return Screenshot{};
    return s;
  }

  // The first screen row that is mostly the given colour, or -1.
  static int first_row_mostly(const Screenshot& s, Rgb colour) {
    for (int y = 0; y < s.height; ++y) {
      int n = 0;
      for (int x = 0; x < s.width; ++x) n += s.at(x, y) == colour;
      if (n > s.width / 2) return y;
    }
    return -1;
  }

  // Screenshots until the start-up screen's title bar shows: text row 1, attribute
  // background 1, EGA blue (0, 0, 42) as (0, 0, 170).
  int wait_for_title_bar(Process& player) {
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until && !player.wait(0ms)) {
      const int row = first_row_mostly(screenshot(), {0, 0, 170});
      if (row >= 0) return row;
      std::this_thread::sleep_for(100ms);
    }
    return -1;
  }

  // Starts the player, waits for its window and first picture, then ends it with `end`;
  // returns the time from `end` to the exit.
  std::chrono::milliseconds ended_early(const std::function<void(Process&, const std::string&)>& end) {
    Process player({VARNOK_PLAYER}, environment(), run_dir_);
    EXPECT_TRUE(player.started());
    const std::string window = wait_for_window(player);
    EXPECT_FALSE(window.empty()) << player.err();
    EXPECT_GE(wait_for_title_bar(player), 0);
    const auto start = Clock::now();
    end(player, window);
    const std::optional<int> status = player.wait(20s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_EQ(status, 0) << player.err();
    EXPECT_EQ(player.out(), "") << "an early end leaves no closing line";
    EXPECT_EQ(player.err(), "");
    return took;
  }

  static inline pid_t xvfb_ = -1;
  static inline std::string display_;
  static inline fs::path dir_;
  fs::path run_dir_;
};

TEST_F(PlayerTest, ShowsTheTitleBarThenAKeyRushesTheShowToItsClosingLine) {
  Process player({VARNOK_PLAYER}, environment(), run_dir_);
  ASSERT_TRUE(player.started());
  const std::string window = wait_for_window(player);
  ASSERT_FALSE(window.empty()) << player.err();
  // The window is centred on the 1280 x 1024 screen at the largest 4:3 multiple of 320 x 240
  // that fits: 1280 x 960 from row 32. The title bar is its first text row, 960 / 25 rows high.
  EXPECT_NE(tool({"xdotool", "getwindowgeometry", window}).find("Geometry: 1280x960"), std::string::npos);
  const int bar = wait_for_title_bar(player);
  ASSERT_GE(bar, 0) << "no title bar in the player's window";
  EXPECT_GE(bar, 32);
  EXPECT_LE(bar, 32 + 1);
  const Screenshot shot = screenshot();
  EXPECT_EQ(shot.at(4, 32 + 20), (Rgb{0, 0, 170})) << "the bar's left end";
  EXPECT_EQ(shot.at(1275, 32 + 20), (Rgb{0, 0, 170})) << "the bar's right end";
  EXPECT_EQ(shot.at(640, 10), (Rgb{0, 0, 0})) << "the letterbox border above";
  EXPECT_EQ(shot.at(640, 1015), (Rgb{0, 0, 0})) << "the letterbox border below";

  tool({"xdotool", "windowfocus", "--sync", window});
  tool({"xdotool", "key", "space"});
  // The loading screen polls no key, so its fixed waits still play: about 40 s in all.
  const std::optional<int> status = player.wait(180s);
  ASSERT_TRUE(status.has_value()) << "the show did not end after the key";
  EXPECT_EQ(*status, 0) << player.err();
  EXPECT_EQ(player.out(), kClosingLine);
  EXPECT_EQ(player.err(), "");
}

TEST_F(PlayerTest, ClosingTheWindowEndsThePlayerAtOnce) {
  const auto took = ended_early([this](Process&, const std::string& window) { tool({"xdotool", "windowclose", window}); });
  RecordProperty("close_to_exit_ms", static_cast<int>(took.count()));
  std::printf("window closed: exit after %lld ms\n", static_cast<long long>(took.count()));
  EXPECT_LT(took, 2000ms);
}

TEST_F(PlayerTest, TerminationSignalsEndThePlayerAtOnce) {
  for (const int sig : {SIGTERM, SIGINT}) {
    const auto took = ended_early([sig](Process& player, const std::string&) { player.signal(sig); });
    std::printf("%s: exit after %lld ms\n", strsignal(sig), static_cast<long long>(took.count()));
    EXPECT_LT(took, 2000ms) << strsignal(sig);
  }
}

TEST(PlayerNoDisplayTest, SaysSoAndPointsToTheCaptureTool) {
  const fs::path dir = fs::temp_directory_path() / ("varnok-player-nodisplay-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    Process player({VARNOK_PLAYER}, environment_without_display(), dir);
    ASSERT_TRUE(player.started());
    EXPECT_EQ(player.wait(30s), 2);
    const std::string err = player.err();
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("varnok64k-capture"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(player.out(), "");
  }
  fs::remove_all(dir);
}

}  // namespace
