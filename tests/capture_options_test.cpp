// SPDX-License-Identifier: GPL-3.0-or-later
// The capture tool's options: what it writes, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "apps/varnok64k-capture/options/frame_selection.h"
#include "tests/support/capture_run.h"

namespace {

using capture::FrameSelection;
using testing_support::run_capture;
using testing_support::run_program;

// One list with the three forms an item can take: a single frame, a closed range and a range
// without an end. The frames just outside each part (4, 9, 13, 899) catch a bound that is off by
// one.
TEST(FrameSelectionTest, ParsesSinglesRangesAndOpenEnds) {
  std::string error;
  const auto s = FrameSelection::parse("3,10-12,900-", error);
  ASSERT_TRUE(s) << error;
  for (std::uint64_t f : {3, 10, 11, 12, 900, 5000}) EXPECT_TRUE(s->contains(f)) << f;
  for (std::uint64_t f : {0, 4, 9, 13, 899}) EXPECT_FALSE(s->contains(f)) << f;
  // The open range 900- leaves the selection without a last frame, so end() holds no value.
  EXPECT_FALSE(s->end());
  // end() is one past the highest selected frame, wherever that frame stands in the list: 4 comes
  // first here and still gives 4 + 1 = 5.
  EXPECT_EQ(FrameSelection::parse("4,1-2", error)->end(), 5u);
}

// The items overlap and are out of order on purpose: 5-20, 1-10 and 12 must merge into 1 to 20, or
// frames 5 to 10 and 12 would count twice.
TEST(FrameSelectionTest, CountsEachFrameOnceWithinTheShow) {
  std::string error;
  const auto s = FrameSelection::parse("30-,5-20,1-10,12", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->first(), 1u);
  EXPECT_EQ(s->count(40), 20u + 10u);  // 1 to 20 and 30 to 39
  // The argument is a number of frames, so the last one counted is one below it: of 1 to 20, only
  // 1 to 7 lie in a show of 8 frames.
  EXPECT_EQ(s->count(8), 7u);
  // A default selection takes every frame while none() takes no frame; add() then includes both of
  // its ends, so 3 to 4 makes two.
  EXPECT_EQ(FrameSelection().count(40), 40u);
  FrameSelection scenes = FrameSelection::none();
  EXPECT_EQ(scenes.count(40), 0u);
  scenes.add(3, 4);
  EXPECT_EQ(scenes.count(40), 2u);
  EXPECT_TRUE(scenes.contains(4));
}

TEST(FrameSelectionTest, RejectsMalformedLists) {
  for (const char* text : {"", ",", "1,", "a", "-3", "5-2", "1--2", "1-2-3", " 1", "99999999999999999999999"}) {
    // A new string for each text, so that a message left by the previous one cannot satisfy the
    // check below.
    std::string error;
    EXPECT_FALSE(FrameSelection::parse(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// Status 2 stands for a refused command line, as against 3 for an output that fails.
TEST(CaptureTool, BadOptionsGetOneLineNamingTheOptionAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string names;
  };
  // Some values are wrong in form, some out of range, and the twenty-digit ones exceed 64 bits.
  // The repeated --scale is refused although 2 and 3 are each valid alone.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames", "7-3"}, "--frames"},
      {{"--fail-alloc", "3"}, "--fail-alloc"},
      {{"--scale", "0"}, "--scale"},
      {{"--key-at-frame", "-1"}, "--key-at-frame"},
      {{"--key-at-ms", "soon"}, "--key-at-ms"},
      {{"--key-at-ms", "nan"}, "--key-at-ms"},
      {{"--key-at-ms", "inf"}, "--key-at-ms"},
      {{"--key-at-ms", "1e300"}, "--key-at-ms"},
      {{"--key-at-frame", "2.5"}, "--key-at-frame"},
      {{"--key-at-frame", "99999999999999999999"}, "--key-at-frame"},
      {{"--until-frame", "-3"}, "--until-frame"},
      {{"--until-frame", "x"}, "--until-frame"},
      {{"--frames"}, "--frames"},
      {{"--frames", ""}, "--frames"},
      {{"--frames", "3,,4"}, "--frames"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--scale", "17"}, "--scale"},
      {{"--scale", "2", "--scale", "3"}, "--scale"},
      {{"--fail-alloc", "0"}, "--fail-alloc"},
      {{"--trace"}, "--trace"},
      {{"stray"}, "stray"},
  };
  for (const Case& c : cases) {
    const auto result = run_program(VARNOK_CAPTURE, c.args);
    EXPECT_EQ(result.status, 2) << c.names;
    EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// The whole error output is compared, so a change in the wording or the bounds of a message has to
// be made here too.
TEST(CaptureTool, NumbersAreReadOneWayAndTheErrorSaysWhatIsTaken) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Common number readers would take many of these: strtol skips the space and accepts the plus
  // sign. 1000000000.0000000001 becomes exactly 1000000000 as a double, so a range check made
  // after conversion would let it through.
  const Case cases[] = {
      {{"--scale", "4.5"}, "--scale: '4.5' is not a whole number from 1 to 16"},
      {{"--scale", "0x10"}, "--scale: '0x10' is not a whole number from 1 to 16"},
      {{"--scale", " 3"}, "--scale: ' 3' is not a whole number from 1 to 16"},
      {{"--scale", "+3"}, "--scale: '+3' is not a whole number from 1 to 16"},
      {{"--fps", "1e1", "--video", "v.mkv"}, "--fps: '1e1' is not a whole number from 1 to 70"},
      {{"--key-at-frame", "-1"}, "--key-at-frame: '-1' is not a frame number, 0 or more"},
      {{"--until-frame", "0x5"}, "--until-frame: '0x5' is not a frame number, 0 or more"},
      {{"--fail-alloc", " 1"}, "--fail-alloc: ' 1' is not 1 or 2"},
      {{"--key-at-ms", " 5"}, "--key-at-ms: ' 5' is not a time in ms from 0 to 1000000000"},
      {{"--key-at-ms", "0x10"}, "--key-at-ms: '0x10' is not a time in ms from 0 to 1000000000"},
      {{"--key-at-ms", "1000000000.0000000001"},
       "--key-at-ms: '1000000000.0000000001' is not a time in ms from 0 to 1000000000"},
      {{"--key-at-ms", "99999999999999999999999"},
       "--key-at-ms: '99999999999999999999999' is not a time in ms from 0 to 1000000000"},
      {{"--frames", " 5"}, "--frames: ' 5' is not a frame, a range A-B with A <= B, or A-"},
      {{"--video", "v.mkv", "--size", ""}, "--size: '' is not WIDTHxHEIGHT with sides from 2 to 8192"},
      {{"--video", "v.mkv", "--size", "0x10x10"}, "--size: '0x10x10' is not WIDTHxHEIGHT with sides from 2 to 8192"},
  };
  for (const Case& c : cases) {
    const auto result = run_program(VARNOK_CAPTURE, c.args);
    EXPECT_EQ(result.status, 2) << c.line;
    EXPECT_EQ(result.err, "varnok64k-capture: " + c.line + "\n");
  }
}

// The bounds are read out of the help text itself and then tried on the tool, so help and parser
// cannot drift apart unnoticed.
TEST(CaptureTool, HelpShowsValueNamesAndBoundsThatTheParserAccepts) {
  const auto help = run_program(VARNOK_CAPTURE, {"--help"});
  ASSERT_EQ(help.status, 0);
  for (const char* notation : {"TEXT", "INT", "UINT", "FLOAT", "[1 - 16]"})
    EXPECT_EQ(help.out.find(notation), std::string::npos) << notation << " in\n" << help.out;
  const std::string video =
      (std::filesystem::temp_directory_path() / ("varnok-help-" + std::to_string(getpid()) + ".mkv")).string();
  const std::string png =
      (std::filesystem::temp_directory_path() / ("varnok-help-" + std::to_string(getpid()))).string();
  int checked = 0;
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    // "  --name N ... LOW to HIGH ..."
    std::istringstream words(line);
    std::string option, value;
    words >> option >> value;
    if (option.rfind("--", 0) != 0 || (value != "N" && value != "MS")) continue;
    const std::size_t to = line.find(" to ");
    if (to == std::string::npos) continue;
    // Walks back from " to " over the digits of the lower bound: the last character that is not a
    // digit, plus one, is where the number starts. In "1 to 16" this yields 1, and the upper bound
    // is read from four characters after the match, up to the first non-digit.
    const std::size_t low_at = line.find_last_not_of("0123456789", to - 1) + 1;
    const std::uint64_t low = std::stoull(line.substr(low_at, to - low_at));
    const std::uint64_t high = std::stoull(line.substr(to + 4));
    ++checked;
    // A run of one PNG, or of one tiny video frame for the options that need a video.
    std::vector<std::string> rest{"--until-frame", "0", "--png", png};
    if (line.find("Needs: --video") != std::string::npos)
      rest.insert(rest.end(), {"--video", video, "--size", "64x48"});
    for (const std::uint64_t bound : {low, high}) {
      std::vector<std::string> args{option, std::to_string(bound)};
      args.insert(args.end(), rest.begin(), rest.end());
      const auto run = run_program(VARNOK_CAPTURE, args);
      // Only a refusal fails here; a run that ends with another status has still accepted the
      // value.
      EXPECT_NE(run.status, 2) << option << " " << bound << ": " << run.err;
      std::filesystem::remove(video);
      std::filesystem::remove_all(png);
    }
    std::vector<std::string> past{option, std::to_string(high + 1)};
    past.insert(past.end(), rest.begin(), rest.end());
    EXPECT_EQ(run_program(VARNOK_CAPTURE, past).status, 2) << option << " " << high + 1;
    // The bounds are unsigned: below a lower bound of 0 there is nothing to try, and 0 - 1 would
    // wrap to the largest 64-bit number.
    if (low > 0) {
      past[1] = std::to_string(low - 1);
      EXPECT_EQ(run_program(VARNOK_CAPTURE, past).status, 2) << option << " " << low - 1;
    }
  }
  // Without this, a rewording of the help that made the loop skip every line would let the test
  // pass with nothing checked.
  EXPECT_GE(checked, 3) << help.out;
}

TEST(CaptureTool, UnwritableOutputsAreErrors) {
  namespace fs = std::filesystem;
  // Links to /dev/full planted where the capture writes frame files: refused, never written through.
  const fs::path dir = fs::temp_directory_path() / ("varnok-full-" + std::to_string(::getpid()));
  for (const char* file : {"png/000000.png", "dump/000000.json", "dump/000001.bin"}) {
    fs::create_directories((dir / file).parent_path());
    fs::create_symlink("/dev/full", dir / file);
  }
  const std::string png = (dir / "png").string(), dump = (dir / "dump").string();
  const std::string capture = VARNOK_CAPTURE;
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string names;
  };
  // Writes to /dev/full fail for lack of space. Frame 1 has only its .bin blocked, which puts the
  // failure on that file. In the shell cases the tool's path arrives as $0, and exec replaces the
  // shell, so the status is the tool's own.
  const Case cases[] = {
      {capture, {"--trace", "/dev/full"}, "/dev/full"},
      {capture, {"--png", "/proc/varnok-cannot-be-made"}, "/proc/varnok-cannot-be-made"},
      {capture, {"--png", png, "--frames", "0"}, png + "/000000.png"},
      {capture, {"--dump", dump, "--frames", "0"}, dump + "/000000.json"},
      {capture, {"--dump", dump, "--frames", "1"}, dump + "/000001.bin"},
      {"/bin/sh", {"-c", "exec \"$0\" --trace - >/dev/full", capture}, "-"},
      {"/bin/sh", {"-c", "exec \"$0\" --console >/dev/full", capture}, "standard output"},
  };
  for (const Case& c : cases) {
    const auto result = run_program(c.program, c.args);
    EXPECT_EQ(result.status, 3) << c.names;
    // rfind from position 0 can match only at the start, so this tests a prefix; the system's
    // reason after the colon is left open.
    EXPECT_EQ(result.err.rfind("varnok64k-capture: " + c.names + ":", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // A failed output takes away what it wrote, never the device or the link.
  struct stat st;
  // lstat does not follow links, so this sees the node at /dev/full itself, which a clean-up with
  // enough rights could have deleted or replaced.
  ASSERT_EQ(lstat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/full is no longer a device";
  for (const char* file : {"png/000000.png", "dump/000000.json", "dump/000001.bin"})
    EXPECT_TRUE(fs::is_symlink(dir / file)) << file;
  // remove_all deletes the links and not what they point to.
  fs::remove_all(dir);
}

TEST(CaptureTool, DumpAndPngWriteTheSelectedFramesOnly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("varnok-png-" + std::to_string(::getpid()));
  const auto result =
      run_program(VARNOK_CAPTURE, {"--png", dir.string(), "--frames", "0,2", "--aspect", "--scale", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory is listed in no particular order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000000.png", "000002.png"}));
  fs::remove_all(dir);

  const auto dumped = run_capture({}, "1");
  ASSERT_EQ(dumped.dumps.size(), 1u);
  const auto& frame = dumped.dumps.at(1);
  EXPECT_EQ(frame.dac.size(), 768u);
  // Mode 3 is the text screen, 80 x 25 cells of two bytes, 4000 in all; otherwise a frame has 320
  // x 200 = 64000 pixels.
  EXPECT_EQ(frame.bytes.size(), frame.mode == 3 ? 4000u : 64000u);
}

TEST(CaptureTool, UntilFrameEndsTheRunOnceThatFrameIsWritten) {
  const auto result = run_capture({"--until-frame", "5"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Frames count from 0, so stopping at 5 leaves six records. The last must show the same screen
  // as frame 5 of the full show: ending early may not alter what was drawn.
  ASSERT_EQ(result.trace.size(), 6u);
  EXPECT_EQ(result.trace.back().screen, testing_support::full_show().trace[5].screen);
}

TEST(CaptureTool, TraceRecordsEveryFrameInOrder) {
  const auto& trace = testing_support::full_show().trace;
  ASSERT_FALSE(trace.empty());
  for (std::size_t i = 0; i < trace.size(); ++i) {
    EXPECT_EQ(trace[i].frame, i);
    // Frame i is stamped at the end of its period, hence i + 1: 800 x 449 / 25.175 MHz is about
    // 14.268 ms, the time of frame 0. The tolerance leaves room for times rounded to three
    // decimals.
    EXPECT_NEAR(trace[i].ms, (i + 1) * testing_support::kFrameMs, 0.0006) << "retraces at 25.175 MHz / (800 x 449)";
    EXPECT_EQ(trace[i].screen.size(), 8u);
    EXPECT_EQ(trace[i].palette.size(), 8u);
    if (trace[i].mode == 3) {
      EXPECT_GT(trace[i].cursor_row, 0);
    }
  }
}

}  // namespace
