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

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "tests/support/capture_run.h"
#include "tests/support/png.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// What a file is expected to be after the run.
enum class After { complete, absent, unchanged };

// The child sets soft and hard limit alike, so the tool cannot raise it again, and an encoder it
// starts inherits it. A resource below 0 skips setrlimit. RLIMIT_NOFILE is used in the table as
// well: a limit of 5 leaves descriptors 0 to 4, so two beyond the standard streams.
struct Limit {
  int resource = -1;  // RLIMIT_FSIZE or RLIMIT_AS; -1 none
  rlim_t bytes = 0;
};

// The table fills these fields by position, so a new field belongs at the end with a default. A
// row that needs a late field has to spell out those before it: the rows with signal_after give
// path, closed, signals and tmpfs at their defaults or own values first.
struct Case {
  const char* name;
  // Arguments after the program name, which run_in puts in front. File names in them are relative
  // to the case's folder, where the child changes to before it starts the tool.
  std::vector<std::string> args;
  // The exit code, or 128 plus the signal number: 130 for SIGINT (2), 143 for SIGTERM (15).
  int status;
  // Names relative to the case's folder. Those marked complete are also what the leftover check at
  // the end of the test accepts as new, so an output missing here is reported as left behind.
  std::map<std::string, After> files;
  Limit limit{};
  int signal = 0;                      // sent once the first progress line is on the terminal
  // It replaces the whole PATH, so the fake encoders call /bin/cat and /bin/sleep by full path.
  const char* path = nullptr;          // PATH for the run, relative to the case's folder
  bool stdout_on_terminal = false;     // standard output on the same terminal as standard error
  int closed = -1;                     // a standard stream closed for the run
  const char* stdout_to = nullptr;     // standard output's file, as /dev/full
  int signals = 1;                     // how many times the signal is sent
  bool read_fifo = false;              // fifo.mkv is read to its end while the tool runs
  const char* tmpfs = nullptr;         // the size of a filesystem of its own mounted on small/
  const char* signal_after = nullptr;  // the signal goes once this file is there instead
};

// Every case starts in a folder of its own holding these.
void make_fixture(const fs::path& dir) {
  std::ofstream(dir / "old.jsonl") << "old\n";
  std::ofstream(dir / "victim") << "victim\n";
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before the next line takes write permission away.
  std::ofstream(dir / "readonly.jsonl") << "read-only\n";
  fs::permissions(dir / "readonly.jsonl", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("victim", dir / "link.jsonl");
  fs::create_directory(dir / "planted");
  // A link's target is resolved from the folder holding the link, hence the "..": this one and
  // link.jsonl both lead to the same victim file, which shows whether a write went through a link.
  fs::create_symlink("../victim", dir / "planted/000000.png");
  fs::create_directory(dir / "emptydir");
  fs::create_directory(dir / "small");
  fs::create_directory(dir / "tmp");  // TMPDIR
  // It appears in listing() but not in snapshot(), which would block reading a FIFO that has no
  // writer.
  mkfifo((dir / "fifo.mkv").c_str(), 0600);
  // Names a careless tool would derive from a device target's.
  fs::create_symlink("/dev/null", dir / "null.mkv");
  // These two hold known content so that a run writing to null.mkv can be shown to have neither
  // overwritten nor deleted them.
  std::ofstream(dir / "null.mkv.lane0.avi") << "precious\n";
  std::ofstream(dir / "null.mkv.join") << "precious\n";
  // Encoders that read every frame and say all went well, having written nothing or garbage;
  // one that never reads, whose own child keeps the pipe open.
  const std::map<std::string, std::string> fakes = {
      {"silent-bin", "/bin/cat >/dev/null\nexit 0"},
      {"garbage-bin", "/bin/cat >/dev/null\nfor a; do last=$a; done\necho garbage >\"${last#file:}\"\nexit 0"},
      {"hung-bin", ">\"${0%/ffmpeg}/started\"\n/bin/sleep 1000"}};
  // One that encodes the lanes' pictures inverted and joins them as the real one does.
  const std::string real = testing_support::path_of("ffmpeg");
  std::map<std::string, std::string> scripts = fakes;
  // The loop's list is fixed before it starts, so moving each argument from the front to the back
  // once keeps their order, and the filter lands right after the input. "-i pipe:0 out" becomes
  // "-i pipe:0 -vf negate out". A call without pipe:0, such as a join of files, passes through
  // unaltered.
  scripts["negating-bin"] =
      "for a; do shift; set -- \"$@\" \"$a\"; [ \"$a\" = pipe:0 ] && set -- \"$@\" -vf negate; done\nexec " + real +
      " \"$@\"";
  // Each folder is used alone as a PATH, so the script must be named ffmpeg, be executable, and
  // have the real ffprobe linked beside it where there is one.
  for (const auto& [bin, script] : scripts) {
    fs::create_directory(dir / bin);
    std::ofstream(dir / bin / "ffmpeg") << "#!/bin/sh\n" << script << "\n";
    fs::permissions(dir / bin / "ffmpeg", fs::perms::owner_all);
    const std::string ffprobe = testing_support::path_of("ffprobe");
    if (!ffprobe.empty()) fs::create_symlink(ffprobe, dir / bin / "ffprobe");
  }
  // As a PATH this offers no ffmpeg at all, whatever the machine has installed.
  fs::create_directory(dir / "empty-bin");
}

// For a link, content is the target's path and not the bytes behind it, so a link replaced by a
// regular file shows up as a change.
struct Fixture {
  std::string content;
  bool is_link;
};

// Records what After::unchanged is compared with. Folders, FIFOs and devices are left out, so a
// row can mark a name unchanged only if it is a regular file or a link.
std::map<std::string, Fixture> snapshot(const fs::path& dir) {
  std::map<std::string, Fixture> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Links are tested first because is_regular_file follows them: null.mkv, which leads to
    // /dev/null, would otherwise be dropped from the snapshot.
    const bool link = e.is_symlink();
    if (!link && !e.is_regular_file()) continue;
    files[e.path().lexically_relative(dir).string()] = {
        link ? fs::read_symlink(e.path()).string() : read_file(e.path()), link};
  }
  return files;
}

// Every name under dir, folders too.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().lexically_relative(dir).string());
  return names;
}

bool is_png(const std::string& bytes) { return testing_support::decode_png(bytes).has_value(); }

// A whole output: every trace line a record, every PNG decodable, a video with its header.
bool is_complete(const fs::path& path) {
  // A folder is complete when it holds something and each entry passes by its own extension, so
  // PNGs and dumps may share one folder, as in the emptydir row. An empty folder counts as a
  // failure.
  if (fs::is_directory(path)) {
    if (fs::is_empty(path)) return false;
    for (const auto& e : fs::directory_iterator(path))
      if (!is_complete(e.path())) return false;
    return true;
  }
  const std::string bytes = read_file(path);
  std::string ext = path.extension().string();
  // Makes v.MKV and s.PNG face the same checks as lower-case names. The cast to unsigned char is
  // needed because tolower is undefined for negative values.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == ".png") return is_png(bytes);
  if (ext == ".jsonl" || ext == ".json") {
    // A trace cut in the middle of a record lacks this ending. The check also keeps the loop below
    // finite: with a newline as the last byte, find succeeds each time, while npos + 1 would wrap
    // to 0 and start over.
    if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "}\n") != 0) return false;
    // Steps from one line start to the next. For the 12 bytes of {"frame":0} and its newline, find
    // returns 11, at becomes 12, which is the size, and the loop ends.
    for (std::size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1)
      if (bytes.compare(at, 9, "{\"frame\":") != 0) return false;
    return true;
  }
  // A Matroska file starts with these four bytes. The size bound turns away a file that holds
  // little more than a header.
  if (ext == ".mkv") return bytes.size() > 100 && bytes.compare(0, 4, "\x1a\x45\xdf\xa3") == 0;
  // Other kinds, such as the dumps, are checked for being non-empty and no further.
  return !bytes.empty();
}

// The default status of -1 matches no row, so a run given up because no terminal could be set up
// fails its case.
struct Outcome {
  int status = -1;
  std::string out, err;
  std::string fifo;  // what a reader of fifo.mkv got
};

// Passes from the child to the test through the exit status, which makes the case skip. It must
// differ from the statuses the table expects and from 127, which the child uses when its own setup
// or execv fails.
constexpr int kCannotMount = 125;

// Runs the capture tool in dir. With a signal, standard error is a terminal whose first
// progress line tells the moment to send it; what the terminal showed is the outcome's err.
Outcome run_in(const fs::path& dir, const Case& c) {
  std::vector<std::string> strings{VARNOK_CAPTURE};
  strings.insert(strings.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  // argv points into strings, so that vector must be fully built before this loop and must not
  // change until execv; growing it could move the characters.
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  int terminal = -1;
  std::string terminal_name;
  // A signal case needs the terminal because the progress text on it gives the moment to send the
  // signal.
  const bool on_terminal = c.signal || c.stdout_on_terminal;
  if (on_terminal) {
    // O_NOCTTY keeps this from becoming the test's own controlling terminal.
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return {};
    terminal_name = ptsname(terminal);
  }
  const std::string path = c.path ? (dir / c.path).string() : "";
  // Kept beside the case's folder, not inside, or the leftover check would report them. A folder
  // /tmp/a gives /tmp/a.out and /tmp/a.err.
  const fs::path out = dir.parent_path() / (dir.filename().string() + ".out");
  const fs::path err = dir.parent_path() / (dir.filename().string() + ".err");
  std::thread fifo_reader;
  std::atomic<bool> fifo_read = false;
  Outcome run;
  // Opening a FIFO for reading waits for a writer, so it needs a thread. The thread writes into
  // run, and so has to be joined before run is returned.
  if (c.read_fifo)
    fifo_reader = std::thread([&] {
      run.fifo = read_file(dir / "fifo.mkv");
      fifo_read = true;
    });
  const pid_t pid = fork();
  if (pid == 0) {
    // Lets kill(-pid) reach the tool and its encoder without hitting the test runner. The parent
    // signals after output or a file from the tool's side has appeared, by which time the group
    // exists.
    setpgid(0, 0);  // a group of its own, with the encoder it starts, as a terminal's job
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (c.tmpfs && !testing_support::mount_small_filesystem(dir / "small", c.tmpfs)) _exit(kCannotMount);
    // A named file comes first, then the terminal, then the .out file that is read back after the
    // run.
    const char* stdout_file = c.stdout_to ? c.stdout_to : c.stdout_on_terminal ? terminal_name.c_str() : out.c_str();
    if (!std::freopen(stdout_file, "w", stdout)) _exit(127);
    if (!std::freopen(on_terminal ? terminal_name.c_str() : err.c_str(), "w", stderr)) _exit(127);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    // Must follow the redirections, which would open the stream again. The freed number goes to
    // the next file the tool opens: with 2 closed, a warning sent to standard error could land in
    // an output, which is what that row checks for.
    if (c.closed >= 0) close(c.closed);
    if (c.limit.resource >= 0) {
      const rlimit limit{c.limit.bytes, c.limit.bytes};
      // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action kills the process. Those rows
      // expect status 3, so a tool that dies of the signal fails them.
      setrlimit(c.limit.resource, &limit);
    }
    if (!path.empty()) setenv("PATH", path.c_str(), 1);
    // The test runner may ignore these; the tool must see them as a terminal sends them.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE}) signal(s, SIG_DFL);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stdio flushing inherited from the test process, which
    // would otherwise run a second time here.
    _exit(127);
  }
  // The terminal has to be drained while the tool runs, since its buffer is small and a full one
  // would block the tool's writes.
  if (on_terminal) {
    std::string seen;
    bool sent = false;
    char buf[4096];
    // Reads the terminal until the child has closed it; the signal goes after the first line.
    for (int quiet = 0; quiet < 600;) {
      pollfd p{terminal, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        // Each timeout is 100 ms, so 600 in a row give up after a minute of silence. Output of any
        // length resets the count.
        ++quiet;
      } else {
        const ssize_t n = read(terminal, buf, sizeof buf);
        // On Linux this read fails with EIO once the last process holding the terminal has closed
        // it, so an error here is the normal end.
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        quiet = 0;
      }
      // The trailing space matters: a trace record has a quote after the word, as in {"frame":0,
      // and so does not pass for the progress line.
      const bool moment = c.signal_after ? fs::exists(dir / c.signal_after) : seen.find("frame ") != std::string::npos;
      if (c.signal && !sent && moment) {
        // Ctrl+C reaches the whole job, the encoder too; other signals the tool alone.
        for (int i = 0; i < c.signals; ++i) kill(c.signal == SIGINT ? -pid : pid, c.signal);
        sent = true;
      }
    }
    close(terminal);
    // With stdout_on_terminal this holds standard output too, mixed in the order it arrived.
    run.err = seen;
    // Without this, a run that ended before the signal would show up merely as a wrong status.
    if (c.signal && !sent) ADD_FAILURE() << c.name << ": no progress line came: " << seen;
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A tool that catches SIGTERM and exits with 143 and one that dies of it (128 + 15) give the
  // same status, so the table does not tell the two apart.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (fifo_reader.joinable()) {
    // A tool that never opened the pipe leaves its reader waiting: a writer of nothing ends it.
    while (!fifo_read) {
      // With O_NONBLOCK the open fails at once while the FIFO has no reader. When it succeeds, the
      // close gives the reader its end of file. Retrying until the flag is set covers a reader
      // thread that has not reached its open yet.
      if (const int fd = open((dir / "fifo.mkv").c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
      poll(nullptr, 0, 10);
    }
    fifo_reader.join();
  }
  run.out = read_file(out);
  if (!on_terminal) run.err = read_file(err);
  // The .out file does not exist when standard output went elsewhere; remove then returns false
  // and does not throw.
  fs::remove(out);
  fs::remove(err);
  return run;
}

// The error lines, the progress line left on the terminal aside.
std::vector<std::string> error_lines(const std::string& err) {
  // A lone carriage return discards the text so far, as overwriting on a terminal does. "frame 5",
  // return, "error: x", line end yields the single line "error: x".
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < err.size(); ++i) {
    // The return of a line end must be skipped before the next test, which would clear the line it
    // ends. At the last character compare sees one character and simply differs.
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
  // Text without a final newline still counts, and is not tested for being progress. This matters
  // for the SIGKILL row: the tool can print no message then, so the one line the test expects can
  // be the progress text left standing.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool have_ffmpeg() { return testing_support::on_path("ffmpeg"); }

// Every kind of output at once, the trace to the file named.
std::vector<std::string> all_outputs(std::vector<std::string> extra = {}, const std::string& trace = "t.jsonl",
                                     const std::string& size = "160x120") {
  // The names here match those in kAllAbsent. A row that passes another trace name has to list its
  // files itself, as the SIGTERM row does.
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

// Status 2 goes with refused options and frames past the end, 3 with outputs that fail, 1 with the
// show's own failure, and 128 or more with signals. The rows copy kAllAbsent while the program
// starts, so it must stay defined above them. The long names fill 255 bytes exactly (249 + 6, 251
// + 4), the limit on common Linux filesystems, leaving no room for a suffix on a temporary name.
const Case kCases[] = {
    {"all outputs", all_outputs({"--frames", "0-3", "--until-frame", "5"}), 0,
     {{"t.jsonl", After::complete}, {"p", After::complete}, {"d", After::complete}, {"v.mkv", After::complete},
      {"s.png", After::complete}}},
    {"an output that cannot open leaves the trace", {"--trace", "old.jsonl", "--video", "/proc/v.mkv"}, 3,
     {{"old.jsonl", After::unchanged}}},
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
    {"an empty folder is filled", {"--png", "emptydir", "--dump", "emptydir", "--frames", "0-2"}, 0,
     {{"emptydir", After::complete}}},
    {"a read-only target", {"--trace", "readonly.jsonl"}, 3, {{"readonly.jsonl", After::unchanged}}},
    {"the file size limit", {"--trace", "t.jsonl", "--png", "p", "--dump", "d", "--frames", "0-50"}, 3,
     {{"t.jsonl", After::absent}, {"p", After::absent}, {"d", After::absent}}, {RLIMIT_FSIZE, 100 * 1024}},
    {"the file size limit on the video", {"--video", "v.mkv", "--size", "640x480", "--trace", "old.jsonl"}, 3,
     {{"v.mkv", After::absent}, {"old.jsonl", After::unchanged}}, {RLIMIT_FSIZE, 1 * kMiB}},
    {"no memory for threads", all_outputs({}, "t.jsonl", "8192x6144"), 3, kAllAbsent, {RLIMIT_AS, 60 * kMiB}},
    {"no memory for pictures", all_outputs({}, "t.jsonl", "8192x6144"), 3, kAllAbsent, {RLIMIT_AS, 200 * kMiB}},
    {"Ctrl+C", all_outputs(), 130, kAllAbsent, {}, SIGINT},
    {"Ctrl+C twice", all_outputs(), 130, kAllAbsent, {}, SIGINT, nullptr, false, -1, nullptr, 2},
    {"SIGHUP", all_outputs(), 129, kAllAbsent, {}, SIGHUP},
    {"SIGQUIT", all_outputs(), 131, kAllAbsent, {}, SIGQUIT},
    {"SIGUSR1", all_outputs(), 138, kAllAbsent, {}, SIGUSR1},
    {"SIGUSR2", all_outputs(), 140, kAllAbsent, {}, SIGUSR2},
    {"SIGPIPE", all_outputs(), 141, kAllAbsent, {}, SIGPIPE},
    {"SIGKILL leaves no output partial", {"--png", "p", "--dump", "d", "--trace", "old.jsonl"}, 137,
     {{"p", After::absent}, {"d", After::absent}, {"old.jsonl", After::unchanged}}, {}, SIGKILL},
    {"an encoder that never reads, and SIGTERM", {"--video", "v.mkv", "--size", "64x48", "--trace", "old.jsonl"}, 143,
     {{"v.mkv", After::absent}, {"old.jsonl", After::unchanged}}, {}, SIGTERM, "hung-bin", false, -1, nullptr, 1, false,
     nullptr, "hung-bin/started"},
    {"an encoder that never reads, and Ctrl+C", {"--video", "v.mp4", "--size", "64x48"}, 130,
     {{"v.mp4", After::absent}}, {}, SIGINT, "hung-bin", false, -1, nullptr, 1, false, nullptr, "hung-bin/started"},
    {"an encoder that changes the pictures", {"--video", "v.mkv", "--frames", "0-40", "--size", "64x48"}, 3,
     {{"v.mkv", After::absent}}, {}, 0, "negating-bin"},
    {"the descriptors run out", {"--video", "v.mkv", "--frames", "0-3", "--size", "64x48", "--trace", "old.jsonl"}, 3,
     {{"v.mkv", After::absent}, {"old.jsonl", After::unchanged}}, {RLIMIT_NOFILE, 5}},
    {"an encoder writing garbage", {"--video", "v.mkv", "--frames", "0-2", "--size", "64x48"}, 3,
     {{"v.mkv", After::absent}}, {}, 0, "garbage-bin"},
    {"an .mp4 on a nearly full disk", {"--video", "small/v.mp4", "--size", "64x48"}, 3, {}, {}, 0, nullptr, false, -1,
     nullptr, 1, false, "2400k"},
    {"a pipe as the video", {"--video", "fifo.mkv", "--frames", "0-20", "--size", "64x48"}, 0, {}, {}, 0, nullptr,
     false, -1, nullptr, 1, true},
    {"a device as the video spares the files beside it", {"--video", "null.mkv", "--frames", "0-50", "--size", "64x48"},
     0, {{"null.mkv", After::unchanged}, {"null.mkv.lane0.avi", After::unchanged}, {"null.mkv.join", After::unchanged}}},
    {"names of 255 bytes", {"--trace", std::string(249, 't') + ".jsonl", "--video", std::string(251, 'v') + ".mkv",
                            "--png", std::string(255, 'p'), "--frames", "0-2", "--size", "64x48"}, 0,
     {{std::string(249, 't') + ".jsonl", After::complete}, {std::string(251, 'v') + ".mkv", After::complete},
      {std::string(255, 'p'), After::complete}}},
    {"extensions in capitals", {"--video", "v.MKV", "--contact-sheet", "s.PNG", "--frames", "0-2", "--size", "64x48"}, 0,
     {{"v.MKV", After::complete}, {"s.PNG", After::complete}}},
    {"closed standard input", all_outputs({"--frames", "0-3"}), 0,
     {{"t.jsonl", After::complete}, {"p", After::complete}, {"d", After::complete}, {"v.mkv", After::complete},
      {"s.png", After::complete}}, {}, 0, nullptr, false, 0},
    {"closed standard output", all_outputs({"--frames", "0-3"}), 0,
     {{"t.jsonl", After::complete}, {"p", After::complete}, {"d", After::complete}, {"v.mkv", After::complete},
      {"s.png", After::complete}}, {}, 0, nullptr, false, 1},
    {"closed standard error takes no warning into a file",
     {"--trace", "t.jsonl", "--png", "p", "--dump", "d", "--frames", "0-2,100000"}, 0,
     {{"t.jsonl", After::complete}, {"p", After::complete}, {"d", After::complete}}, {}, 0, nullptr, false, 2},
    {"a sheet on a closed standard output", {"--trace", "t.jsonl", "--contact-sheet", "-"}, 3,
     {{"t.jsonl", After::absent}}, {}, 0, nullptr, false, 1},
    {"the console on a closed standard output", {"--trace", "old.jsonl", "--console"}, 3,
     {{"old.jsonl", After::unchanged}}, {}, 0, nullptr, false, 1},
    {"the console on a full disk", {"--trace", "old.jsonl", "--png", "p", "--frames", "0", "--console"}, 3,
     {{"old.jsonl", After::unchanged}, {"p", After::absent}}, {}, 0, nullptr, false, -1, "/dev/full"},
    {"the trace and the console on standard output", {"--trace", "-", "--console"}, 2, {}},
    {"help on a full disk", {"--help"}, 3, {}, {}, 0, nullptr, false, -1, "/dev/full"},
    {"the version on a full disk", {"--version"}, 3, {}, {}, 0, nullptr, false, -1, "/dev/full"},
    {"SIGTERM", all_outputs({}, "old.jsonl"), 143,
     {{"old.jsonl", After::unchanged}, {"p", After::absent}, {"d", After::absent}, {"v.mkv", After::absent},
      {"s.png", After::absent}},
     {}, SIGTERM},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CaptureOutputs : public ::testing::TestWithParam<Case> {};

// Photographs the folder, runs the tool, then checks status, error lines, the files the row names,
// and last that nothing else is new.
TEST_P(CaptureOutputs, AreCompleteOrAbsentAndTheStatusSaysWhy) {
  const Case& c = GetParam();
  const bool video = std::find(c.args.begin(), c.args.end(), "--video") != c.args.end();
  // A row with its own PATH brings its encoder, or the lack of one, and runs without an installed
  // ffmpeg.
  if (video && !c.path && !have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
#ifdef VARNOK_SANITIZED
  if (c.limit.resource == RLIMIT_AS) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  if (c.limit.resource == RLIMIT_NOFILE) GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  const fs::path dir = testing_support::make_temp_dir();
  make_fixture(dir);
  const auto before = snapshot(dir);
  // Covers tmp/, the run's TMPDIR, so temporary files forgotten there are caught as well.
  const auto listed = listing(dir);

  const Outcome run = run_in(dir, c);
  if (run.status == kCannotMount) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no filesystem of its own can be mounted here";
  }
  EXPECT_EQ(run.status, c.status) << run.err;
  if (c.read_fifo) {
    EXPECT_TRUE(run.fifo.size() > 100 && run.fifo.compare(0, 4, "\x1a\x45\xdf\xa3") == 0) << run.fifo.size();
  }
  const auto lines = error_lines(run.err);
  if (c.status == 0) {
    EXPECT_TRUE(lines.empty()) << run.err;
  } else {
    // Exactly one: silence would leave the user guessing, and a second line would mean that one
    // failure was reported twice or set off another.
    EXPECT_EQ(lines.size(), 1u) << "one line says why: " << run.err;
  }
  for (const auto& [name, after] : c.files) {
    const fs::path p = dir / name;
    switch (after) {
      case After::complete:
        EXPECT_TRUE(is_complete(p)) << name;
        break;
      case After::absent:
        // symlink_status looks at the name itself. Following it would make a dangling link count
        // as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << name;
        break;
      case After::unchanged: {
        const auto was = before.find(name);
        // A row may mark as unchanged only what the fixture made; a mistyped name stops the test
        // here.
        ASSERT_NE(was, before.end()) << name;
        EXPECT_EQ(fs::is_symlink(p), was->second.is_link) << name;
        EXPECT_EQ(was->second.is_link ? fs::read_symlink(p).string() : read_file(p), was->second.content) << name;
        break;
      }
    }
  }
  // The fake encoder made this marker, not the tool, so it must go before leftovers are counted.
  if (c.signal_after) fs::remove(dir / c.signal_after);
  // A kill leaves the private working folders; nothing else may be left.
  for (const std::string& name : listing(dir)) {
    const bool output = std::any_of(c.files.begin(), c.files.end(), [&](const auto& f) {
      // The added slash keeps a name from covering its neighbours: "p" accepts "p/000000.png" but
      // not "p.part" or "planted".
      return f.second == After::complete && (name == f.first || name.rfind(f.first + "/", 0) == 0);
    });
    // SIGKILL cannot be caught, so no cleanup is possible. The checks on the named files above
    // still hold for that row.
    if (!listed.count(name) && !output && c.signal != SIGKILL) ADD_FAILURE() << "left behind: " << name;
  }
  fs::permissions(dir / "readonly.jsonl", fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(dir);
}

// GoogleTest takes letters, digits and underscores in these names and needs them distinct.
// "Ctrl+C" becomes "Ctrl_C", so two rows must not differ in punctuation alone.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureOutputs, ::testing::ValuesIn(kCases), case_name);

// The first run is the control: without proof that a run this long draws progress, its absence
// from the second would show nothing.
TEST(CaptureOutputsTest, ProgressNeverMixesIntoATraceOnTheSameTerminal) {
  const fs::path dir = testing_support::make_temp_dir();
  // Long enough for the progress line to be drawn: the same run with its trace in a file shows it.
  Case to_file{"trace to a file", {"--trace", "t.jsonl", "--png", "p", "--frames", "0-400"}, 0, {}};
  to_file.stdout_on_terminal = true;
  const Outcome shown = run_in(dir, to_file);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.err.find("frame "), std::string::npos) << shown.err;
  // Gives the second run the same start, with no PNG folder from the first in its way.
  fs::remove_all(dir / "p");
  Case to_terminal{"trace to the terminal", {"--trace", "-", "--png", "p", "--frames", "0-400"}, 0, {}};
  to_terminal.stdout_on_terminal = true;
  const Outcome traced = run_in(dir, to_terminal);
  EXPECT_EQ(traced.status, 0);
  // Both streams share the terminal, so the records sent to standard output are found in err.
  EXPECT_NE(traced.err.find("{\"frame\":0,"), std::string::npos);
  EXPECT_EQ(traced.err.find("frame "), std::string::npos) << "a progress line among the records";
  fs::remove_all(dir);
}

// The test holds the read end open but stops reading, so the pipe fills and the tool blocks inside
// a write. SIGTERM has to get it out of there.
TEST(CaptureOutputsTest, ASignalEndsAWriteToAReaderThatStoppedReading) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
    // An ignored signal stays ignored across exec, so a runner that ignores SIGTERM would make
    // this test fail.
    signal(SIGTERM, SIG_DFL);
    execl(VARNOK_CAPTURE, VARNOK_CAPTURE, "--trace", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, a child that dies early leaves the pipe without a writer; the
  // poll and read below then return at once and the test fails instead of waiting.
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
    // WNOHANG returns 0 while the child runs, so 600 rounds of 100 ms bound the wait to a minute.
    ended = waitpid(pid, &wstatus, WNOHANG);
    if (ended == 0) poll(nullptr, 0, 100);
  }
  if (ended == 0) {
    // SIGKILL cannot be caught or ignored, so the blocking waitpid that follows comes back and no
    // process is left over.
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
    ADD_FAILURE() << "still blocked a minute after the signal";
  }
  // Must wait until the child is gone. Closing the read end earlier would break the blocked write
  // with SIGPIPE or EPIPE, and the tool would end for that reason instead.
  close(pipe_fds[0]);
  // Stricter than run_in: the tool has to exit with 143 itself. Death by the signal leaves a raw
  // status of 15, an exit with 143 one of 36608.
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 143) << wstatus;
}

// The whole of standard output has to decode as one PNG, so a message printed ahead of the picture
// would fail it.
TEST(CaptureOutputsTest, ContactSheetGoesToStandardOutput) {
  const auto run = testing_support::run_program(VARNOK_CAPTURE, {"--contact-sheet", "-", "--frames", "0-10"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(is_png(run.out));
}

}  // namespace
