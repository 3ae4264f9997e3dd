// The capture tool's options: what it writes, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/varnok64k-capture/frame_selection.h"
#include "tests/support/capture_run.h"

namespace {

using capture::FrameSelection;
using testing_support::run_capture;
using testing_support::run_program;

TEST(FrameSelectionTest, ParsesSinglesRangesAndOpenEnds) {
  std::string error;
  const auto s = FrameSelection::parse("3,10-12,900-", error);
  ASSERT_TRUE(s) << error;
  for (std::uint64_t f : {3, 10, 11, 12, 900, 5000}) EXPECT_TRUE(s->contains(f)) << f;
  for (std::uint64_t f : {0, 4, 9, 13, 899}) EXPECT_FALSE(s->contains(f)) << f;
  EXPECT_FALSE(s->end());
  EXPECT_EQ(FrameSelection::parse("4,1-2", error)->end(), 5u);
}

TEST(FrameSelectionTest, RejectsMalformedLists) {
  for (const char* text : {"", ",", "1,", "a", "-3", "5-2", "1--2", "1-2-3", " 1", "99999999999999999999999"}) {
    std::string error;
    EXPECT_FALSE(FrameSelection::parse(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(CaptureTool, BadOptionsGetOneLineNamingTheOptionAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string names;
  };
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--frames", "7-3"}, "--frames"},
      {{"--fail-alloc", "3"}, "--fail-alloc"},
      {{"--scale", "0"}, "--scale"},
      {{"--key-at-frame", "-1"}, "--key-at-frame"},
      {{"--key-at-ms", "soon"}, "--key-at-ms"},
  };
  for (const Case& c : cases) {
    const auto result = run_program(VARNOK_CAPTURE, c.args);
    EXPECT_EQ(result.status, 2) << c.names;
    EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

TEST(CaptureTool, UnwritableOutputsAreErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--trace", "/dev/full"}, {"--png", "/proc/varnok-cannot-be-made"}, {"--trace", "/nonexistent/dir/t"}}) {
    const auto result = run_program(VARNOK_CAPTURE, args);
    EXPECT_EQ(result.status, 3) << args[1];
    EXPECT_NE(result.err.find(args[1]), std::string::npos) << result.err;
  }
}

TEST(CaptureTool, DumpAndPngWriteTheSelectedFramesOnly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("varnok-png-" + std::to_string(::getpid()));
  const auto result = run_program(VARNOK_CAPTURE, {"--png", dir.string(), "--frames", "0,2", "--aspect", "--scale", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000000.png", "000002.png"}));
  fs::remove_all(dir);

  const auto dumped = run_capture({}, "1");
  ASSERT_EQ(dumped.dumps.size(), 1u);
  const auto& frame = dumped.dumps.at(1);
  EXPECT_EQ(frame.dac.size(), 768u);
  EXPECT_EQ(frame.bytes.size(), frame.mode == 3 ? 4000u : 64000u);
}

TEST(CaptureTool, TraceRecordsEveryFrameInOrder) {
  const auto& trace = testing_support::full_show().trace;
  ASSERT_FALSE(trace.empty());
  for (std::size_t i = 0; i < trace.size(); ++i) {
    EXPECT_EQ(trace[i].frame, i);
    EXPECT_NEAR(trace[i].ms, (i + 1) * 359200.0 / 25175.0, 0.0006) << "retraces at 25.175 MHz / (800 x 449)";
    EXPECT_EQ(trace[i].screen.size(), 8u);
    EXPECT_EQ(trace[i].palette.size(), 8u);
    if (trace[i].mode == 3) {
      EXPECT_GT(trace[i].cursor_row, 0);
    }
  }
}

}  // namespace
