// SPDX-License-Identifier: GPL-3.0-or-later
// Runs varnok64k-capture as a user would and reads back what it wrote.
#include "tests/support/capture_run.h"

#include "tests/support/x_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

namespace testing_support {

namespace fs = std::filesystem;

// mkdtemp replaces the X's in place, so it needs a writable string. The folder belongs to the
// caller, who has to remove it.
fs::path make_temp_dir() {
  std::string templ = (fs::temp_directory_path() / "varnok-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}

namespace {

// The value after "key": in a one-line JSON record.
std::string field(const std::string& line, const std::string& key) {
  // The quotes and the colon are part of the tag, so a key is not found inside a longer one. A
  // missing key gives an empty string.
  const std::string tag = "\"" + key + "\":";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  std::size_t start = at + tag.size();
  std::size_t end = start;
  // The first character tells the kind of value. A string comes back without its quotes, a list
  // with its brackets, and a number runs up to the next comma or closing brace: "frame" in
  // {"frame":5,"ms":0} gives 5.
  if (line[start] == '"') {
    ++start;
    end = line.find('"', start);
  } else if (line[start] == '[') {
    end = line.find(']', start) + 1;
  } else {
    end = line.find_first_of(",}", start);
  }
  return line.substr(start, end - start);
}

// Brackets and commas become blanks, so "[40,12]" is read as 40 and 12. An empty string or list
// gives an empty vector.
std::vector<int> int_list(const std::string& bracketed) {
  std::vector<int> v;
  std::string s = bracketed;
  for (char& c : s)
    if (c == '[' || c == ']' || c == ',') c = ' ';
  std::istringstream in(s);
  int x;
  while (in >> x) v.push_back(x);
  return v;
}

}  // namespace

// Each line must hold numbers for frame, ms and mode, as the conversions throw on an empty field.
// A file that cannot be opened gives an empty trace.
std::vector<TraceRecord> read_trace(const std::string& path) {
  std::vector<TraceRecord> trace;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    TraceRecord r;
    r.frame = std::stoull(field(line, "frame"));
    r.ms = std::stod(field(line, "ms"));
    r.mode = std::stoi(field(line, "mode"));
    r.scene = field(line, "scene");
    r.screen = field(line, "screen");
    r.palette = field(line, "palette");
    const std::vector<int> cursor = int_list(field(line, "cursor"));
    // Without a pair of numbers the record keeps its default cursor.
    if (cursor.size() == 2) {
      r.cursor_col = cursor[0];
      r.cursor_row = cursor[1];
    }
    trace.push_back(r);
  }
  return trace;
}

void PrintTo(const TraceRecord& r, std::ostream* os) {
  *os << r.frame << " " << r.scene << " " << r.screen << " " << r.palette << " " << std::to_string(r.ms) << " "
      << r.mode << " " << r.cursor_col << "," << r.cursor_row;
}

std::string DumpedFrame::text_row(int row) const {
  std::string s;
  // Columns count from 1, as ch expects them.
  for (int col = 1; col <= 80; ++col) s += static_cast<char>(ch(col, row));
  return s;
}

std::string filled_crc(std::size_t size, int value) {
  const std::vector<Bytef> bytes(size, static_cast<Bytef>(value));
  // Eight hexadecimal digits, padded with zeros, and the closing null.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lx", crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
  return hex;
}

std::vector<double> change_times(const std::vector<TraceRecord>& frames) {
  std::vector<double> times;
  // Starts at the second frame, since the first has nothing to differ from. Screens A A B B C give
  // the times of the third and the fifth frame.
  for (std::size_t k = 1; k < frames.size(); ++k)
    if (frames[k].screen != frames[k - 1].screen) times.push_back(frames[k].ms);
  return times;
}

void expect_shown_after(const std::vector<double>& changes, const std::vector<double>& at) {
  // A differing count ends this helper before changes is indexed past its end, but the calling
  // test goes on.
  ASSERT_EQ(changes.size(), at.size());
  for (std::size_t k = 0; k < at.size(); ++k) {
    EXPECT_GT(changes[k], at[k]) << "change " << k;
    // A change shows on the first frame after its moment, so it comes later than at[k] and at most
    // one frame later, with 0.001 ms of slack.
    EXPECT_LE(changes[k], at[k] + kFrameMs + 0.001) << "change " << k;
  }
}

const DumpedFrame& CaptureResult::dumped(std::uint64_t frame) const {
  const auto it = dumps.find(frame);
  if (it != dumps.end()) return it->second;
  ADD_FAILURE() << "frame " << frame << " not dumped";
  // The test has failed by now but goes on, so it gets a blank frame of full size, 64000 pixels
  // and 256 colours of three values, that it can index. It is static because a reference to it is
  // returned.
  static const DumpedFrame none{19, std::vector<std::uint8_t>(64000), std::vector<int>(768)};
  return none;
}

std::string frame_list(const std::vector<std::uint64_t>& frames) {
  std::string list;
  // Frames 3 and 7 give "3,7". No frames give an empty string, which capture_into takes as no dump
  // at all.
  for (std::uint64_t f : frames) list.append(list.empty() ? "" : ",").append(std::to_string(f));
  return list;
}

std::vector<TraceRecord> CaptureResult::scene(const std::string& name) const {
  std::vector<TraceRecord> records;
  for (const TraceRecord& r : trace)
    if (r.scene == name) records.push_back(r);
  return records;
}

std::vector<std::string> CaptureResult::scene_order() const {
  std::vector<std::string> order;
  // Only neighbouring records are merged, so a scene that came back later would be listed twice.
  for (const TraceRecord& r : trace)
    if (order.empty() || order.back() != r.scene) order.push_back(r.scene);
  return order;
}

std::uint64_t CaptureResult::first_frame(const std::string& name) const {
  for (const TraceRecord& r : trace)
    if (r.scene == name) return r.frame;
  // Marks the test as failed without ending it; the 0 returned is then no real frame number.
  ADD_FAILURE() << "no frame of scene " << name;
  return 0;
}

CaptureResult run_program(const std::string& path, const std::vector<std::string>& args) {
  const fs::path dir = make_temp_dir();
  const fs::path out = dir / "stdout", err = dir / "stderr";
  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_strings, which must not change or go away before execv. The null
  // pointer added after them marks the end of the list.
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);  // or the child would write out what this process still holds
  const pid_t pid = fork();
  if (pid == 0) {
    // The child is a copy of the test process, so it leaves through _exit, which runs none of the
    // exit handlers and flushes none of the buffers it inherited. 127 is the shell's status for a
    // command that could not be run.
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(127);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  CaptureResult result;
  // A program ended by a signal is reported as a shell would do it: signal 11 gives 139.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = read_file(out);
  result.err = read_file(err);
  fs::remove_all(dir);
  return result;
}

namespace {

// Runs the capture tool into dir: its trace, the dump of `frames`, and its status and output.
void capture_into(const fs::path& dir, const std::vector<std::string>& args, const std::string& frames) {
  // Leaves in dir the files that read_capture looks for, so a run can be read back at once or by a
  // later process. The status and both outputs are stored as files for that reason.
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--trace", (dir / "trace.jsonl").string()});
  if (!frames.empty()) all.insert(all.end(), {"--dump", (dir / "dump").string(), "--frames", frames});
  const CaptureResult run = run_program(VARNOK_CAPTURE, all);
  std::ofstream(dir / "status") << run.status;
  std::ofstream(dir / "stdout", std::ios::binary) << run.out;
  std::ofstream(dir / "stderr", std::ios::binary) << run.err;
}

CaptureResult read_capture(const fs::path& dir) {
  CaptureResult result;
  std::istringstream(read_file(dir / "status")) >> result.status;
  result.out = read_file(dir / "stdout");
  result.err = read_file(dir / "stderr");
  result.trace = read_trace(dir / "trace.jsonl");
  // The folder is there only if frames were asked for.
  if (fs::is_directory(dir / "dump")) {
    for (const auto& entry : fs::directory_iterator(dir / "dump")) {
      if (entry.path().extension() != ".json") continue;
      const std::string record = read_file(entry.path());
      DumpedFrame f;
      f.mode = std::stoi(field(record, "mode"));
      f.dac = int_list(field(record, "dac"));
      // Each dumped frame is a pair of files named by its number, the record in .json and the
      // screen's bytes in .bin. The path is copied first because replace_extension changes it in
      // place.
      const std::string bin = read_file(fs::path(entry.path()).replace_extension(".bin"));
      f.bytes.assign(bin.begin(), bin.end());
      result.dumps[std::stoull(entry.path().stem().string())] = std::move(f);
    }
  }
  return result;
}

// The capture tool as built, by its time and size: a kept run belongs to that build alone.
std::string build_stamp() {
  struct stat st {};
  // Without a file to look at, the stamp is a fixed word.
  if (stat(VARNOK_CAPTURE, &st) != 0) return "none";
  return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "." +
         std::to_string(st.st_size);
}

// Many test processes need the same run (the whole show without a key, above all) and one build
// plays the same frames every time, so a run is kept on disk for every test of this build: made
// under a temporary name, complete with its key, then renamed into place; runs of an earlier
// build are removed.
CaptureResult kept_capture(const std::vector<std::string>& args, const std::string& frames) {
  static const std::string stamp = build_stamp();
  const fs::path folder = fs::path(VARNOK_BUILD_DIR) / "tests" / "kept-runs";
  // A static initialised by a lambda, so the clearing happens once in a process, at the first kept
  // run. Anything whose name does not begin with this build's stamp goes, while partial folders of
  // the same build stay, as another process may be filling them.
  static const bool pruned = [&] {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().filename().string().rfind(stamp + "-", 0) != 0) fs::remove_all(e.path(), ec);
    return true;
  }();
  (void)pruned;
  // The frames come first, then each argument on a line of its own: frames "5" with --console give
  // "5", a line break and "--console". The order of the arguments counts.
  std::string key = frames;
  for (const std::string& a : args) key += "\n" + a;
  const fs::path kept = folder / (stamp + "-" + std::to_string(std::hash<std::string>{}(key)));
  // The folder's name holds only a hash, so the whole key is compared as well; two keys with the
  // same hash are not taken for one another.
  if (read_file(kept / "key") == key) return read_capture(kept);

  // Made in the same folder as the kept runs, so that the rename stays within one file system. If
  // it cannot be made, the run is played without being kept.
  std::string templ = (folder / (stamp + "-partial-XXXXXX")).string();
  if (!mkdtemp(templ.data())) return run_capture(args, frames);
  const fs::path made = templ;
  capture_into(made, args, frames);
  std::ofstream(made / "key", std::ios::binary) << key;
  std::error_code ec;
  fs::rename(made, kept, ec);  // fails where another process kept the same run first
  // A folder cannot be renamed onto one that has files in it. In that case this process reads its
  // own copy and then removes it, which also serves when the folder in the way belongs to another
  // key with the same hash.
  const CaptureResult result = read_capture(ec ? made : kept);
  if (ec) fs::remove_all(made, ec);
  return result;
}

}  // namespace

// Plays the show anew at each call and keeps nothing, unlike cached_capture.
CaptureResult run_capture(const std::vector<std::string>& args, const std::string& frames) {
  const fs::path dir = make_temp_dir();
  capture_into(dir, args, frames);
  CaptureResult result = read_capture(dir);
  fs::remove_all(dir);
  return result;
}

const CaptureResult& cached_capture(const std::vector<std::string>& args, const std::string& frames) {
  // Looks in memory first, then on disk through kept_capture, which plays the show only if neither
  // has it. A std::map does not move its entries when others are added, so the references handed
  // out stay good until the process ends.
  static std::map<std::pair<std::vector<std::string>, std::string>, CaptureResult> runs;
  const auto key = std::make_pair(args, frames);
  auto it = runs.find(key);
  if (it == runs.end()) it = runs.emplace(key, kept_capture(args, frames)).first;
  return it->second;
}

// The calls share one entry, so the trace is loaded once in a process however many tests ask for
// it.
const CaptureResult& full_show() { return cached_capture({"--console"}); }

}  // namespace testing_support
