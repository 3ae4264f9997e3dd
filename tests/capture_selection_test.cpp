// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing what the capture tool writes: the names every output takes, scenes by name, runs that
// end after the last frame asked for, and runs that would write nothing, which it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "apps/varnok64k-capture/capture_host.h"
#include "apps/varnok64k-capture/options/frame_selection.h"
#include "pc/process.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::full_show;
using testing_support::run_program;

// Each test gets its own temporary folder, and every output is named inside it through path().
// TearDown removes the whole folder, so no test sees files of another and a failed expectation
// leaves nothing behind.
class CaptureSelection : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir(); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The frame numbers of the files in a folder the capture wrote.
  std::set<std::uint64_t> frames_in(const std::string& folder, const std::string& extension) const {
    // A folder that was never made gives an empty set, so a run that wrote nothing compares like
    // any other. The stem is read as a decimal number and leading zeros drop out: 0005.bin gives
    // 5. A stem that does not start with a number makes stoull throw, which fails the test.
    std::set<std::uint64_t> frames;
    if (!fs::is_directory(path(folder))) return frames;
    for (const auto& e : fs::directory_iterator(path(folder)))
      if (e.path().extension() == extension) frames.insert(std::stoull(e.path().stem().string()));
    return frames;
  }

  fs::path dir_;
};

// Each case is a full run of the tool that must end with status 2, say one line on stderr and
// leave neither output behind. The cases share the same two paths, so a file left by one case
// would also fail those after it.
TEST_F(CaptureSelection, RunsThatWouldWriteOrShapeNothingAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    // The start of the message after the tool's name. It may stop short of the end, as the case
    // for the unknown scene does before the list of scenes.
    std::string says;
  };
  const std::string png = path("png"), trace = path("trace");
  // Frames are numbered from 0, so the last one is the trace's size less one.
  const std::string last = std::to_string(full_show().trace.size() - 1);
  const Case cases[] = {
      {{}, "nothing to write"},
      {{"--key-at-frame", "3"}, "nothing to write"},
      {{"--trace", trace, "--scale", "2"}, "--scale: shapes the PNGs of --png, and there is no --png"},
      {{"--trace", trace, "--aspect"}, "--aspect: shapes the PNGs of --png, and there is no --png"},
      {{"--trace", trace, "--size", "640x480"}, "--size: sizes the pictures of --video or --png, and there is neither"},
      {{"--png", png, "--size", "640x480", "--scale", "2"}, "--size: --scale and --aspect size the PNGs too"},
      {{"--png", png, "--size", "640x400"}, "--size: '640x400' is not 4:3"},
      {{"--trace", trace, "--frames", "3"}, "--frames: chooses frames for --dump, --png, --video or --contact-sheet"},
      {{"--console", "--scene", "Fin"}, "--scene: chooses frames for --dump, --png, --video or --contact-sheet"},
      {{"--png", png, "--scene", "Finale"}, "--scene: no scene 'Finale' in this run; its scenes are Presentacion,"},
      {{"--png", png, "--list-scenes"}, "--list-scenes: prints the scenes and writes nothing else"},
      {{"--png", png, "--frames", "20-30", "--until-frame", "10"}, "--until-frame: the run ends at frame 10"},
      {{"--png", png, "--frames", "99999-"},
       "--frames: every frame asked for is past the show's end (frames 0 to " + last + ")"},
  };
  for (const Case& c : cases) {
    const auto run = run_program(VARNOK_CAPTURE, c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    // rfind with position 0 can match only at the very start, so this asks whether stderr begins
    // with the text.
    EXPECT_EQ(run.err.rfind("varnok64k-capture: " + c.says, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(png)) << c.says;
    EXPECT_FALSE(fs::exists(trace)) << c.says;
  }
}

// Here stderr is compared whole, so one extra line or word fails the case. The statuses differ by
// kind: 2 for options that are refused, 1 for a show that itself failed, 0 for a warning after
// which the run still succeeds.
TEST_F(CaptureSelection, OptionsFollowOneRuleForNamesNumbersAndWords) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string line;  // all that is said, after the tool's name
  };
  const std::string png = path("png"), trace = path("trace");
  const std::string last = "the show's last frame is " + std::to_string(full_show().trace.size() - 1);
  // Not const, because the loop below appends the cases made from the list of options that
  // --list-scenes refuses.
  std::vector<Case> cases = {
      {{"--frames", "5", "--frames", "6"}, 2, "--frames: given twice"},
      {{"--png", png, "--aspect", "--aspect"}, 2, "--aspect: given twice"},
      {{"--bogus=3"}, 2, "unknown option --bogus; see --help"},
      {{"--png", png, "stray"}, 2, "unexpected argument 'stray'; see --help"},
      {{"--trace"}, 2, "--trace: needs FILE"},
      {{"--fps", "30"}, 2, "--fps: needs --video"},
      {{"--png", png, "--scene", "Fallo,,Apagado"}, 2, "--scene: 'Fallo,,Apagado' holds an empty name"},
      {{"--list-scenes", "--fail-alloc", "1"}, 1, "the show ended with status 1"},
      {{"--png", png, "--scene", "fin", "--fail-alloc", "2"}, 1, "the show ended with status 1"},
      {{"--trace", trace, "--until-frame", "99999"},
       0,
       "warning: --until-frame: " + last + "; the run goes to its end"},
      {{"--list-scenes", "--key-at-frame", "99999"}, 0, "warning: --key-at-frame: " + last + "; no key arrives"},
      {{"--list-scenes", "--key-at-ms", "1000000000"},
       0,
       "warning: --key-at-ms: " + last + ", shown at 134562.669 ms; no key arrives"},
      {{"--list-scenes", "--key-at-ms", "01000000000.000"},
       0,
       "warning: --key-at-ms: " + last + ", shown at 134562.669 ms; no key arrives"},
  };
  // Each entry is an option followed by its value, if it has one. Element 0 is therefore the name
  // that the message repeats, and the whole entry goes after --list-scenes.
  const std::vector<std::vector<std::string>> ignored = {{"--scale", "2"},  {"--aspect"},       {"--size", "640x480"},
                                                         {"--frames", "3"}, {"--scene", "Fin"}, {"--until-frame", "3"}};
  for (const auto& option : ignored) {
    std::vector<std::string> args{"--list-scenes"};
    args.insert(args.end(), option.begin(), option.end());
    cases.push_back(
        {args, 2, option[0] + ": --list-scenes lists the whole run and writes nothing; give it without " + option[0]});
  }
  for (const Case& c : cases) {
    const auto run = run_program(VARNOK_CAPTURE, c.args);
    EXPECT_EQ(run.status, c.status) << c.line;
    EXPECT_EQ(run.err, "varnok64k-capture: " + c.line + "\n");
    EXPECT_FALSE(fs::exists(png)) << c.line;
    // The --until-frame case succeeds and may leave a trace, so it is removed before the next run.
    // For the cases without one, remove just returns false.
    fs::remove(trace);
  }
}

// A bad name has to be refused before anything is created. The folder's listing is therefore
// compared with the one taken before the first run, which also catches temporary files left beside
// an output.
TEST_F(CaptureSelection, EveryOutputNameFollowsOneRuleBeforeTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // all that is said, after the tool's name
  };
  const std::string missing = path("nodir"), file = path("file");
  { std::ofstream(file) << "x"; }
  // Nobody reads from these pipes. A plain open for writing waits for a reader, so a tool that
  // opened one before refusing the name would hang here instead of failing.
  ASSERT_EQ(mkfifo(path("pipe.mkv").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(path("pipe.apng").c_str(), 0600), 0);
  // Both endings begin with the quote that closes the name, since the cases write the opening
  // quote and the name in front of them.
  const std::string no_folder = "': the folder '" + missing + "' does not exist";
  const std::string in_file = "': '" + file + "' is not a folder";
  const Case cases[] = {
      {{"--trace", missing + "/t.jsonl"}, "--trace: '" + missing + "/t.jsonl" + no_folder},
      {{"--trace", file + "/t.jsonl"}, "--trace: '" + file + "/t.jsonl" + in_file},
      {{"--trace", ""}, "--trace: the name is empty"},
      {{"--dump", missing + "/d"}, "--dump: '" + missing + "/d" + no_folder},
      {{"--dump", file + "/d/"}, "--dump: '" + file + "/d/" + in_file},
      {{"--dump", "-"},
       "--dump: '-' would be standard output, which cannot hold a folder of files; name a folder (./- for one named "
       "-)"},
      {{"--dump", ""}, "--dump: the name is empty"},
      {{"--png", missing + "/sub"}, "--png: '" + missing + "/sub" + no_folder},
      {{"--png", "-"},
       "--png: '-' would be standard output, which cannot hold a folder of files; name a folder (./- for one named -)"},
      {{"--png", ""}, "--png: the name is empty"},
      {{"--video", missing + "/v.mkv"}, "--video: '" + missing + "/v.mkv" + no_folder},
      {{"--video", "-"},
       "--video: '-' would be standard output, which has no extension to choose the format by; name a file"},
      {{"--video", ""}, "--video: the name is empty"},
      {{"--video", path("pipe.apng")},
       "--video: '" + path("pipe.apng") +
           "' is a pipe or a device; an animated PNG is written into a file, which it "
           "goes back into at the end"},
      {{"--contact-sheet", missing + "/x.png"}, "--contact-sheet: '" + missing + "/x.png" + no_folder},
      {{"--contact-sheet", ""}, "--contact-sheet: the name is empty"},
  };
  const auto listing = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  };
  // Holds the plain file and the two pipes made above, which must still be there and alone after
  // every run.
  const std::set<std::string> before = listing();
  for (const Case& c : cases) {
    const auto run = run_program(VARNOK_CAPTURE, c.args);
    EXPECT_EQ(run.status, 2) << c.line;
    EXPECT_EQ(run.err, "varnok64k-capture: " + c.line + "\n");
    EXPECT_EQ(listing(), before) << c.line;
    // A file literally called - would land in the working directory and not in dir_, so the
    // listing cannot show it.
    EXPECT_FALSE(fs::exists("-")) << c.line;
  }
  // A video for a pipe is made in the temporary folder first.
  const auto run = run_program("/usr/bin/env", {"TMPDIR=" + missing, VARNOK_CAPTURE, "--video", path("pipe.mkv")});
  // env sets TMPDIR for the child alone, so the test's own environment stays as it was.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "varnok64k-capture: --video: '" + path("pipe.mkv") +
                         "' is written by way of TMPDIR, and the folder '" + missing + "' does not exist\n");
  EXPECT_EQ(listing(), before);
}

TEST_F(CaptureSelection, APngIsNeverWrittenToATerminal) {
  if (!testing_support::on_path("script")) GTEST_SKIP() << "needs script(1), of util-linux, for a terminal";
  // script -c takes one string and hands it to a shell, so the arguments are joined here. -e
  // passes on the command's exit status, -q drops script's own messages, and /dev/null takes the
  // typescript.
  const std::string command = std::string(VARNOK_CAPTURE) + " --contact-sheet - --frames 0";
  const auto run = run_program("/usr/bin/env", {"script", "-qec", command, "/dev/null"});
  // On a terminal stdout and stderr arrive as one stream, so the message is looked for in run.out.
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("--contact-sheet -: standard output is a terminal"), std::string::npos) << run.out;
  // The signature of a PNG file holds the letters PNG. If image bytes came before the message, the
  // first PNG would stand earlier than the one in "PNG is no text" and the two positions would
  // differ.
  EXPECT_EQ(run.out.find("PNG"), run.out.find("PNG is no text")) << "no PNG bytes";
}

// With a show of 100 frames this would ask for 98-150: the warning names 100 to 150, and 98 and 99
// are written.
TEST_F(CaptureSelection, FramesPartlyPastTheEndAreAWarningAndTheOthersAreWritten) {
  const std::uint64_t frames = full_show().trace.size();
  const std::string asked = std::to_string(frames - 2) + "-" + std::to_string(frames + 50);
  const auto run = run_program(VARNOK_CAPTURE, {"--dump", path("dump"), "--frames", asked});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "varnok64k-capture: warning: --frames: frames " + std::to_string(frames) + " to " +
                         std::to_string(frames + 50) + " are past the show's end and not written\n");
  EXPECT_EQ(frames_in("dump", ".bin"), (std::set<std::uint64_t>{frames - 2, frames - 1}));
}

// Repeated --scene options, comma lists and --frames add up to one selection, and scene names
// match whatever their case: zoomvarnok finds ZoomVarnok and MAIN finds main.
TEST_F(CaptureSelection, SceneSelectsExactlyTheFramesTheTraceNamesByThatScene) {
  const auto run = run_program(
      VARNOK_CAPTURE, {"--dump", path("dump"), "--scene", "Apagado", "--scene", "zoomvarnok,MAIN", "--frames", "5"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Starts with the frame asked for by number. Being a set, it would hold it once even if a scene
  // contained it too.
  std::set<std::uint64_t> expected{5};
  for (const auto& record : full_show().trace)
    if (record.scene == "Apagado" || record.scene == "ZoomVarnok" || record.scene == "main")
      expected.insert(record.frame);
  EXPECT_EQ(frames_in("dump", ".bin"), expected);
}

TEST_F(CaptureSelection, ListScenesGivesEachSceneOfTheTraceWithItsFirstAndLastFrame) {
  std::ostringstream expected;
  expected << "scene          first   last  frames  seconds\n";
  const auto& trace = full_show().trace;
  for (std::size_t first = 0; first < trace.size();) {
    // Stretches last over the following records of the same scene. If records 0 to 4 share a name,
    // last becomes 4, the length is 5 and the next row starts at 5.
    std::size_t last = first;
    while (last + 1 < trace.size() && trace[last + 1].scene == trace[first].scene) ++last;
    char line[96];
    const std::size_t length = last - first + 1;
    // The widths must match the tool's table exactly, as the output is compared as a whole. A
    // frame count times kFrameMs is milliseconds, hence the division by 1000.
    std::snprintf(line, sizeof line, "%-13s %6zu %6zu  %6zu  %7.2f\n", trace[first].scene.c_str(), first, last, length,
                  static_cast<double>(length) * testing_support::kFrameMs / 1000);
    expected << line;
    first = last + 1;
  }
  const auto run = run_program(VARNOK_CAPTURE, {"--list-scenes"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected.str());

  // A key makes another run, and the list is that run's.
  const auto keyed = run_program(VARNOK_CAPTURE, {"--list-scenes", "--key-at-frame", "0"});
  EXPECT_EQ(keyed.status, 0) << keyed.err;
  EXPECT_NE(keyed.out, run.out);
  // The newline before and the blank after pin the match to a row whose scene is exactly Fin, not
  // a longer name that begins with it.
  EXPECT_NE(keyed.out.find("\nFin "), std::string::npos) << keyed.out;
}

// Runs the show inside the test process, because the count of frames shown is read from the host
// itself.
TEST_F(CaptureSelection, ARunWhoseOutputsTakeOnlyTheSelectedFramesEndsAfterTheLastOfThem) {
  struct Case {
    const char* frames;
    bool trace;
    std::uint64_t shown;  // frames the show showed before the run ended
  };
  const std::uint64_t whole = full_show().trace.size();
  // Frames count from 0, so a run ending after frame 102 has shown 103. In the unordered list the
  // highest number decides: 41, so 42 frames. An open range has no last frame to stop after.
  const Case cases[] = {
      {"100-102", false, 103},
      {"7,40-41,3", false, 42},
      {"100-102", true, whole},  // the trace takes every frame
      {"9000-", false, whole},
  };
  for (const Case& c : cases) {
    std::string error;
    capture::Settings settings;
    // The parse result is dereferenced unchecked, so each string in the table must be a valid
    // selection.
    settings.frames = *capture::FrameSelection::parse(c.frames, error);
    settings.dump_dir = path("dump");
    if (c.trace) settings.trace_path = path("trace");
    capture::CaptureHost host(settings);
    pc::run(host, scene64k::main);
    EXPECT_EQ(host.frames(), c.shown) << c.frames;
    host.finish([] {});
    // The next case dumps into the same folder and must start without these files.
    fs::remove_all(path("dump"));
  }
}

TEST_F(CaptureSelection, ProgressLineCountsTheSelectedFrames) {
  if (!testing_support::on_path("script")) GTEST_SKIP() << "needs script(1), of util-linux, for a terminal";
  // script gives the capture tool a terminal, where it draws its progress line.
  const std::string command = std::string(VARNOK_CAPTURE) + " --png " + path("png") + " --scene Apagado --frames 0-9";
  const auto run = run_program("/usr/bin/env", {"script", "-qec", command, "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.out;
  // The total is of selected frames, not of frames shown: the ten of 0-9 and the 31 of Apagado.
  EXPECT_NE(run.out.find("frame 41/41"), std::string::npos) << run.out;
}

}  // namespace
