// SPDX-License-Identifier: GPL-3.0-or-later
// Every output of the capture tool is complete under its name or absent, whatever ends the
// run: a refused option, a failed output, a full disk, no memory, a signal. An existing
// target is left unchanged by a run that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/capture_run.h"
#include "tests/support/png.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// What a file is expected to be after the run.
enum class After { complete, absent, unchanged };

struct Limit {
  int resource = -1;  // RLIMIT_FSIZE or RLIMIT_AS; -1 none
  rlim_t bytes = 0;
};

struct Case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::map<std::string, After> files;
  Limit limit{};
  int signal = 0;                   // sent once the first progress line is on the terminal
  const char* path = nullptr;       // PATH for the run, relative to the case's folder
  bool stdout_on_terminal = false;  // standard output on the same terminal as standard error
};

// Every case starts in a folder of its own holding these.
void make_fixture(const fs::path& dir) {
  std::ofstream(dir / "old.jsonl") << "old\n";
  std::ofstream(dir / "victim") << "victim\n";
  std::ofstream(dir / "readonly.jsonl") << "read-only\n";
  fs::permissions(dir / "readonly.jsonl", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("victim", dir / "link.jsonl");
  fs::create_directory(dir / "planted");
  fs::create_symlink("../victim", dir / "planted/000000.png");
  // An encoder that reads every frame, writes nothing and says all went well.
  fs::create_directory(dir / "silent-bin");
  std::ofstream(dir / "silent-bin/ffmpeg") << "#!/bin/sh\ncat >/dev/null\nexit 0\n";
  fs::permissions(dir / "silent-bin/ffmpeg", fs::perms::owner_all);
  fs::create_directory(dir / "empty-bin");
}

struct Fixture {
  std::string content;
  bool is_link;
};

std::map<std::string, Fixture> snapshot(const fs::path& dir) {
  std::map<std::string, Fixture> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_directory() && !e.is_symlink()) continue;
    const bool link = e.is_symlink();
    files[e.path().lexically_relative(dir).string()] = {
        link ? fs::read_symlink(e.path()).string() : read_file(e.path()), link};
  }
  return files;
}

bool is_png(const std::string& bytes) { return testing_support::decode_png(bytes).has_value(); }

// A whole output: every trace line a record, every PNG decodable, a video with its header.
bool is_complete(const fs::path& path) {
  if (fs::is_directory(path)) {
    if (fs::is_empty(path)) return false;
    for (const auto& e : fs::directory_iterator(path))
      if (!is_complete(e.path())) return false;
    return true;
  }
  const std::string bytes = read_file(path);
  const std::string ext = path.extension().string();
  if (ext == ".png") return is_png(bytes);
  if (ext == ".jsonl" || ext == ".json") {
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "}\n") != 0) return false;
    for (std::size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1)
      if (bytes.compare(at, 9, "{\"frame\":") != 0) return false;
    return true;
  }
  if (ext == ".mkv") return bytes.size() > 100 && bytes.compare(0, 4, "\x1a\x45\xdf\xa3") == 0;
  return !bytes.empty();
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the capture tool in dir. With a signal, standard error is a terminal whose first
// progress line tells the moment to send it; what the terminal showed is the outcome's err.
Outcome run_in(const fs::path& dir, const Case& c) {
  std::vector<std::string> strings{VARNOK_CAPTURE};
  strings.insert(strings.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  int terminal = -1;
  std::string terminal_name;
  const bool on_terminal = c.signal || c.stdout_on_terminal;
  if (on_terminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return {};
    terminal_name = ptsname(terminal);
  }
  const std::string path = c.path ? (dir / c.path).string() : "";
  const fs::path out = dir.parent_path() / (dir.filename().string() + ".out");
  const fs::path err = dir.parent_path() / (dir.filename().string() + ".err");
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, with the encoder it starts, as a terminal's job
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!std::freopen(c.stdout_on_terminal ? terminal_name.c_str() : out.c_str(), "w", stdout)) _exit(127);
    if (!std::freopen(on_terminal ? terminal_name.c_str() : err.c_str(), "w", stderr)) _exit(127);
    if (c.limit.resource >= 0) {
      const rlimit limit{c.limit.bytes, c.limit.bytes};
      setrlimit(c.limit.resource, &limit);
    }
    if (!path.empty()) setenv("PATH", path.c_str(), 1);
    // The test runner may ignore these; the tool must see them as a terminal sends them.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome run;
  if (on_terminal) {
    std::string seen;
    bool sent = false;
    char buf[4096];
    // Reads the terminal until the child has closed it; the signal goes after the first line.
    while (true) {
      pollfd p{terminal, POLLIN, 0};
      if (poll(&p, 1, 60000) <= 0) break;
      const ssize_t n = read(terminal, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
      if (c.signal && !sent && seen.find("frame ") != std::string::npos) {
        // Ctrl+C reaches the whole job, the encoder too; SIGTERM the tool alone.
        kill(c.signal == SIGINT ? -pid : pid, c.signal);
        sent = true;
      }
    }
    close(terminal);
    run.err = seen;
    if (c.signal && !sent) ADD_FAILURE() << c.name << ": no progress line came: " << seen;
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = read_file(out);
  if (!on_terminal) run.err = read_file(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

// The error lines, the progress line left on the terminal aside.
std::vector<std::string> error_lines(const std::string& err) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < err.size(); ++i) {
    if (err.compare(i, 2, "\r\n") == 0) continue;  // a terminal's line end
    if (err[i] == '\r') {
      line.clear();
    } else if (err[i] == '\n') {
      if (!line.empty() && line.rfind("frame ", 0) != 0) lines.push_back(line);
      line.clear();
    } else {
      line += err[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool have_ffmpeg() { return testing_support::on_path("ffmpeg"); }

// Every kind of output at once, the trace to the file named.
std::vector<std::string> all_outputs(std::vector<std::string> extra = {}, const std::string& trace = "t.jsonl",
                                     const std::string& size = "160x120") {
  std::vector<std::string> args{"--trace", trace,   "--png",  "p",  "--dump",          "d",
                                "--video", "v.mkv", "--size", size, "--contact-sheet", "s.png"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// One case to a line or two reads as a table.
// clang-format off
const std::map<std::string, After> kAllAbsent = {{"t.jsonl", After::absent}, {"p", After::absent},
                                                  {"d", After::absent},       {"v.mkv", After::absent},
                                                  {"s.png", After::absent}};

constexpr rlim_t kMiB = 1 << 20;

const Case kCases[] = {
    {"all outputs", all_outputs({"--frames", "0-3", "--until-frame", "5"}), 0,
     {{"t.jsonl", After::complete}, {"p", After::complete}, {"d", After::complete}, {"v.mkv", After::complete},
      {"s.png", After::complete}}},
    {"an output that cannot open leaves the trace", {"--trace", "old.jsonl", "--video", "nope/v.mkv"}, 3,
     {{"old.jsonl", After::unchanged}, {"nope", After::absent}}},
    {"no ffmpeg leaves the trace", {"--trace", "old.jsonl", "--video", "v.mkv"}, 3,
     {{"old.jsonl", After::unchanged}, {"v.mkv", After::absent}}, {}, 0, "empty-bin"},
    {"trace and video one file", {"--trace", "x.mkv", "--video", "./x.mkv"}, 2, {{"x.mkv", After::absent}}},
    {"trace and sheet one file", {"--trace", "s.png", "--contact-sheet", "nope/../s.png"}, 2,
     {{"s.png", After::absent}}},
    {"existing file by two names", {"--trace", "old.jsonl", "--video", "v.mkv", "--contact-sheet", "./old.jsonl"}, 2,
     {{"old.jsonl", After::unchanged}}},
    {"sheet inside the png folder", {"--png", "p", "--contact-sheet", "p/s.png"}, 2, {{"p", After::absent}}},
    {"trace inside the dump folder", {"--dump", "d", "--trace", "./d/x/../t.jsonl"}, 2, {{"d", After::absent}}},
    {"two outputs on standard output", {"--trace", "-", "--contact-sheet", "-"}, 2, {}},
    {"a sheet and the console on standard output", {"--console", "--contact-sheet", "-"}, 2, {}},
    {"a contact sheet is a png", {"--contact-sheet", "s.jpg"}, 2, {{"s.jpg", After::absent}}},
    {"ffmpeg's file: prefix is a name", {"--video", "file:f.mkv", "--frames", "0-2", "--size", "64x48"}, 0,
     {{"file:f.mkv", After::complete}, {"f.mkv", After::absent}}},
    {"ffmpeg's pipe: prefix is a name", {"--video", "pipe:1.mkv", "--frames", "0-2", "--size", "64x48"}, 0,
     {{"pipe:1.mkv", After::complete}}},
    {"ffmpeg's clip: prefix is a name", {"--video", "clip:1.mkv", "--frames", "0-2", "--size", "64x48"}, 0,
     {{"clip:1.mkv", After::complete}}},
    {"a name like an option", {"--video", "-x.mkv", "--frames", "0-2", "--size", "64x48"}, 0,
     {{"-x.mkv", After::complete}}},
    {"ffmpeg writing nothing", {"--video", "v.mkv", "--frames", "0-2", "--size", "64x48"}, 3,
     {{"v.mkv", After::absent}}, {}, 0, "silent-bin"},
    {"frames past the end", all_outputs({"--frames", "100000"}), 2, kAllAbsent},
    {"png past the end", {"--png", "p", "--frames", "100000"}, 2, {{"p", After::absent}}},
    {"dump past the end", {"--dump", "d", "--frames", "100000"}, 2, {{"d", After::absent}}},
    {"sheet past the end", {"--contact-sheet", "s.png", "--frames", "100000"}, 2, {{"s.png", After::absent}}},
    {"the show's failure wins", all_outputs({"--fail-alloc", "1"}), 1, kAllAbsent},
    {"a link at the target", {"--trace", "link.jsonl"}, 3, {{"link.jsonl", After::unchanged}, {"victim", After::unchanged}}},
    {"a link in the png folder", {"--png", "planted", "--frames", "0"}, 3,
     {{"planted/000000.png", After::unchanged}, {"victim", After::unchanged}}},
    {"a read-only target", {"--trace", "readonly.jsonl"}, 3, {{"readonly.jsonl", After::unchanged}}},
    {"the file size limit", {"--trace", "t.jsonl", "--png", "p", "--dump", "d", "--frames", "0-50"}, 3,
     {{"t.jsonl", After::absent}, {"p", After::absent}, {"d", After::absent}}, {RLIMIT_FSIZE, 100 * 1024}},
    {"the file size limit on the video", {"--video", "v.mkv", "--size", "640x480", "--trace", "old.jsonl"}, 3,
     {{"v.mkv", After::absent}, {"old.jsonl", After::unchanged}}, {RLIMIT_FSIZE, 1 * kMiB}},
    {"no memory for threads", all_outputs({}, "t.jsonl", "8192x6144"), 3, kAllAbsent, {RLIMIT_AS, 60 * kMiB}},
    {"no memory for pictures", all_outputs({}, "t.jsonl", "8192x6144"), 3, kAllAbsent, {RLIMIT_AS, 200 * kMiB}},
    {"Ctrl+C", all_outputs(), 130, kAllAbsent, {}, SIGINT},
    {"SIGTERM", all_outputs({}, "old.jsonl"), 143,
     {{"old.jsonl", After::unchanged}, {"p", After::absent}, {"d", After::absent}, {"v.mkv", After::absent},
      {"s.png", After::absent}},
     {}, SIGTERM},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CaptureOutputs : public ::testing::TestWithParam<Case> {};

TEST_P(CaptureOutputs, AreCompleteOrAbsentAndTheStatusSaysWhy) {
  const Case& c = GetParam();
  const bool video = std::find(c.args.begin(), c.args.end(), "--video") != c.args.end();
  if (video && !c.path && !have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
#ifdef VARNOK_SANITIZED
  if (c.limit.resource == RLIMIT_AS) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  const fs::path dir = testing_support::make_temp_dir();
  make_fixture(dir);
  const auto before = snapshot(dir);

  const Outcome run = run_in(dir, c);
  EXPECT_EQ(run.status, c.status) << run.err;
  const auto lines = error_lines(run.err);
  if (c.status == 0) {
    EXPECT_TRUE(lines.empty()) << run.err;
  } else {
    EXPECT_EQ(lines.size(), 1u) << "one line says why: " << run.err;
  }
  for (const auto& [name, after] : c.files) {
    const fs::path p = dir / name;
    switch (after) {
      case After::complete:
        EXPECT_TRUE(is_complete(p)) << name;
        break;
      case After::absent:
        EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << name;
        break;
      case After::unchanged: {
        const auto was = before.find(name);
        ASSERT_NE(was, before.end()) << name;
        EXPECT_EQ(fs::is_symlink(p), was->second.is_link) << name;
        EXPECT_EQ(was->second.is_link ? fs::read_symlink(p).string() : read_file(p), was->second.content) << name;
        break;
      }
    }
  }
  for (const auto& e : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << "left behind: " << e.path();
  fs::permissions(dir / "readonly.jsonl", fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(dir);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureOutputs, ::testing::ValuesIn(kCases), case_name);

TEST(CaptureOutputsTest, ProgressNeverMixesIntoATraceOnTheSameTerminal) {
  const fs::path dir = testing_support::make_temp_dir();
  // Long enough for the progress line to be drawn: the same run with its trace in a file shows it.
  Case to_file{"trace to a file", {"--trace", "t.jsonl", "--png", "p", "--frames", "0-400"}, 0, {}};
  to_file.stdout_on_terminal = true;
  const Outcome shown = run_in(dir, to_file);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.err.find("frame "), std::string::npos) << shown.err;
  fs::remove_all(dir / "p");
  Case to_terminal{"trace to the terminal", {"--trace", "-", "--png", "p", "--frames", "0-400"}, 0, {}};
  to_terminal.stdout_on_terminal = true;
  const Outcome traced = run_in(dir, to_terminal);
  EXPECT_EQ(traced.status, 0);
  EXPECT_NE(traced.err.find("{\"frame\":0,"), std::string::npos);
  EXPECT_EQ(traced.err.find("frame "), std::string::npos) << "a progress line among the records";
  fs::remove_all(dir);
}

TEST(CaptureOutputsTest, ASignalEndsAWriteToAReaderThatStoppedReading) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
    signal(SIGTERM, SIG_DFL);
    execl(VARNOK_CAPTURE, VARNOK_CAPTURE, "--trace", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  // The first byte says the trace is being written; nothing more is read, so the write blocks.
  pollfd p{pipe_fds[0], POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 60000), 1);
  char byte;
  ASSERT_EQ(read(pipe_fds[0], &byte, 1), 1);
  kill(pid, SIGTERM);
  int wstatus = 0;
  pid_t ended = 0;
  for (int i = 0; i < 600 && ended == 0; ++i) {
    ended = waitpid(pid, &wstatus, WNOHANG);
    if (ended == 0) poll(nullptr, 0, 100);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
    ADD_FAILURE() << "still blocked a minute after the signal";
  }
  close(pipe_fds[0]);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 143) << wstatus;
}

TEST(CaptureOutputsTest, ContactSheetGoesToStandardOutput) {
  const auto run = testing_support::run_program(VARNOK_CAPTURE, {"--contact-sheet", "-", "--frames", "0-10"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(is_png(run.out));
}

}  // namespace
