// The capture tool's video and contact sheet, read back with Debian's ffmpeg and libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "apps/varnok64k-capture/contact_sheet.h"
#include "apps/varnok64k-capture/frame_rate.h"
#include "tests/support/capture_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;

// A directory of its own for each test, removed afterwards.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir(); }
  void TearDown() override { fs::remove_all(dir_); }

  // Lists only the top level, sorted because a directory iterator promises no order. A directory
  // counts as one name, so the "png" folder is a single entry whatever it holds.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// "key=value" of ffprobe's flat output.
std::string probe(const std::string& file, const std::string& key) {
  // With -count_frames ffprobe decodes the whole stream, which is what fills nb_read_frames; the
  // -of options leave the bare value without its key.
  const auto r = run_program("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v", "-count_frames",
                                                  "-show_entries", "stream=" + key, "-of",
                                                  "default=noprint_wrappers=1:nokey=1", file});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string value = r.out;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// Three bytes a pixel, rows from the top without padding. A width and height of 0 mean that the
// file could not be read.
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
};

Picture read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  // The format has to be set between the two libpng calls: PNG_IMAGE_SIZE depends on it, and the
  // finishing call converts the file's pixels to it.
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  // The row stride of 0 asks for packed rows. A failure here gives a fresh Picture, not p, whose
  // buffer already has its full size.
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

bool have_ffmpeg() { return fs::exists("/usr/bin/ffmpeg") && fs::exists("/usr/bin/ffprobe"); }

TEST(FrameDropperTest, KeepsTheLatestFrameAtOrBeforeEachTick) {
  // 25175 VGA frames last exactly as long as 21552 ticks at 60 Hz.
  capture::FrameDropper dropper(60);
  std::vector<std::uint64_t> kept;
  // Two whole periods, so an error carried from the first into the second would show: 50350 frames
  // in, 43104 kept.
  for (std::uint64_t i = 0; i < 2 * 25175; ++i)
    if (dropper.keep()) kept.push_back(i);
  ASSERT_EQ(kept.size(), 2u * 21552);
  const double frame_s = testing_support::kFrameMs / 1000.0;
  for (std::size_t j = 0; j < kept.size(); ++j) {
    // The tick at j / 60 s shows the frame floor(tick / T), up to rounding at exact coincidences.
    const double at = static_cast<double>(j) / 60.0 / frame_s;
    // Tick 5 falls at 5.84 frames and shows frame 5, tick 6 at 7.01 and shows frame 7, so frame 6
    // is dropped. At tick 21552 the quotient is exactly 25175, and the 1e-9 keeps a rounding just
    // below it from flooring to 25174.
    ASSERT_EQ(kept[j], static_cast<std::uint64_t>(std::floor(at + 1e-9))) << "tick " << j;
  }
  // Built without a rate, the dropper keeps what it is given.
  capture::FrameDropper every;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(every.keep());
}

TEST_F(VideoTest, LosslessVideoAtTheExactRateHoldsThePngsBytes) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  // Frame 40 is in the opening text screen; its PNG at 4:3 is 720 x 540.
  const auto run = run_program(VARNOK_CAPTURE, {"--video", path("show.mkv"), "--frames", "0-149", "--size", "720x540"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto pngs = run_program(VARNOK_CAPTURE, {"--png", path("png"), "--frames", "40", "--aspect"});
  ASSERT_EQ(pngs.status, 0) << pngs.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"png", "show.mkv"})) << "no temporary file is left";
  EXPECT_EQ(probe(path("show.mkv"), "nb_read_frames"), "150");
  // Matroska keeps millisecond timestamps; the rate read back is the nearest it can tell.
  const std::string rate = probe(path("show.mkv"), "r_frame_rate");
  int num = 0, den = 1;
  ASSERT_EQ(std::sscanf(rate.c_str(), "%d/%d", &num, &den), 2) << rate;
  // 1000 / 14.26812 is about 70.086 frames a second.
  EXPECT_NEAR(static_cast<double>(num) / den, 1000.0 / testing_support::kFrameMs, 1e-5) << rate;

  const Picture png = read_png(path("png/000040.png"));
  // A PNG that failed to read has width 0 and stops the test here, before its empty bytes are
  // compared.
  ASSERT_EQ(png.width, 720);
  ASSERT_EQ(png.height, 540);
  // The video starts at show frame 0, so its frame n = 40 is the PNG's frame. The comma is escaped
  // because a bare one would end the filter, -vsync 0 keeps ffmpeg from repeating or dropping
  // frames to fit the timestamps, and rgb24 lays the bytes out as read_png does.
  const auto decoded = run_program("/usr/bin/ffmpeg", {"-v", "error", "-i", path("show.mkv"), "-vf",
                                                       "select=eq(n\\,40)", "-vsync", "0", "-frames:v", "1", "-f",
                                                       "rawvideo", "-pix_fmt", "rgb24", "-"});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  // Compared as a plain bool, so a mismatch does not print two strings of 1166400 bytes.
  EXPECT_TRUE(decoded.out == png.rgb) << "decoded frame differs from the PNG";
}

TEST_F(VideoTest, Mp4AndAviKeepTheExactRationalRateAndSixtyHertzDropsFrames) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    // Rate and frame count are text, as ffprobe prints them. 125875/1796 is the dot clock over a
    // retrace's clocks, 25175000 / (800 x 449), reduced by 200.
    const char* rate;
    const char* frames;
  };
  // 141 frames are on screen for 141 x T = 2.0118 s: ticks at 0 to 120/60 s, 121 frames at 60 Hz.
  const Case cases[] = {{"a.mp4", {}, "125875/1796", "141"},
                        {"a.avi", {}, "125875/1796", "141"},
                        {"b.mkv", {"--fps", "60"}, "60/1", "121"}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"--video", path(c.name), "--frames", "100-240", "--size", "160x120"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto run = run_program(VARNOK_CAPTURE, args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(probe(path(c.name), "r_frame_rate"), c.rate) << c.name;
    EXPECT_EQ(probe(path(c.name), "nb_read_frames"), c.frames) << c.name;
  }
}

TEST_F(VideoTest, FailuresSayWhyAndLeaveNoFile) {
  // A directory with nothing in it serves as the PATH on which ffmpeg cannot be found. It stays
  // for the whole test, so "bin" is the one name expected after each case.
  const fs::path empty_path = dir_ / "bin";
  fs::create_directory(empty_path);
  struct Case {
    std::vector<std::string> args;
    const char* says;
    int status;
    bool empty_path;
  };
  const Case cases[] = {
      {{"--video", path("x.mkv")}, "ffmpeg", 3, true},
      {{"--video", path("no/such/dir/x.mkv")}, "x.mkv", 3, false},
      {{"--video", path("x.mkv"), "--size", "640by480"}, "--size", 2, false},
      {{"--video", path("x.mkv"), "--size", "0x480"}, "--size", 2, false},
      {{"--video", path("x.mp4"), "--size", "100x75"}, "--video", 2, false},
      {{"--video", path("x.webm")}, "--video", 2, false},
      {{"--size", "640x480"}, "--size", 2, false},
      {{"--video", path("x.mkv"), "--frames", "99999999"}, "past the show's end", 2, false},
  };
  const char* old_path = std::getenv("PATH");
  // Copied before the loop, since setenv may invalidate the pointer getenv returned.
  const std::string saved = old_path ? old_path : "";
  for (const Case& c : cases) {
    if (c.empty_path) setenv("PATH", empty_path.c_str(), 1);
    const auto run = run_program(VARNOK_CAPTURE, c.args);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // One newline means the message is exactly one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(files(), std::vector<std::string>{"bin"}) << c.args[1];
  }
}

TEST_F(VideoTest, ContactSheetIsOnePngWithATileForEveryScene) {
  const auto run = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("sheet.png"), "--trace", path("trace"),
                                                "--frames", "0-1200"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The scenes in the selection, the driver's own frames aside.
  std::vector<std::string> scenes;
  // Each scene counts once, at its first appearance, even if it returns later in the trace.
  for (const auto& r : testing_support::read_trace(path("trace")))
    if (r.frame <= 1200 && r.scene != "main" && std::find(scenes.begin(), scenes.end(), r.scene) == scenes.end())
      scenes.push_back(r.scene);
  ASSERT_FALSE(scenes.empty());
  const Picture sheet = read_png(path("sheet.png"));
  const display::Rect size = capture::contact_sheet_size(static_cast<int>(scenes.size()));
  EXPECT_EQ(sheet.width, size.w);
  EXPECT_EQ(sheet.height, size.h);
  EXPECT_EQ(files(), (std::vector<std::string>{"sheet.png", "trace"}));
}

TEST_F(VideoTest, ContactSheetTilesShowTheScenesNotAFlashAFadesEndOrABlankScreen) {
  const auto run = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("sheet.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture sheet = read_png(path("sheet.png"));
  // The pixel offsets below are computed from this width, so a wrong or unread sheet ends the test
  // first.
  ASSERT_EQ(sheet.width, capture::contact_sheet_size(15).w);
  // The switch-off's own picture is a white band across the black: half its screen.
  constexpr double kNearWhite = 0.6;
  constexpr double kNearUniform = 0.999;
  for (int tile = 0; tile < 15; ++tile) {
    const int x0 = capture::kSheetMargin + tile % capture::kSheetColumns * (capture::kThumbWidth + capture::kSheetMargin);
    // A row's pitch includes the label, but only kThumbHeight rows are sampled, so label text
    // cannot make a blank thumbnail look varied. Tile kSheetColumns is the first of the second
    // row, back at the left margin.
    const int y0 = capture::kSheetMargin +
                   tile / capture::kSheetColumns * (capture::kThumbHeight + capture::kLabelHeight + capture::kSheetMargin);
    std::map<std::string, int> colours;
    double brightness = 0;
    for (int y = y0; y < y0 + capture::kThumbHeight; ++y)
      for (int x = x0; x < x0 + capture::kThumbWidth; ++x) {
        const std::string pixel = sheet.rgb.substr((static_cast<std::size_t>(y) * sheet.width + x) * 3, 3);
        ++colours[pixel];
        // Read as unsigned, or a channel of 255 could count as -1 where char is signed. A white
        // pixel adds 1 in all, a black one 0.
        for (unsigned char c : pixel) brightness += c / 255.0 / 3;
      }
    // A double, so the divisions below give fractions, not 0.
    const double pixels = capture::kThumbWidth * capture::kThumbHeight;
    int most = 0;
    for (const auto& [pixel, count] : colours) most = std::max(most, count);
    EXPECT_LT(brightness / pixels, kNearWhite) << "tile " << tile;
    // A blank or fully faded picture is one colour throughout, a share of 1.0, and fails here even
    // when it is black and passes the brightness limit.
    EXPECT_LT(most / pixels, kNearUniform) << "tile " << tile;
  }
}

}  // namespace
