// SPDX-License-Identifier: GPL-3.0-or-later
// The capture tool's video and contact sheet, read back with Debian's ffmpeg and libpng.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "apps/varnok64k-capture/encoders/encoder_progress.h"
#include "apps/varnok64k-capture/encoders/piped_process.h"
#include "apps/varnok64k-capture/encoders/video.h"
#include "apps/varnok64k-capture/options/frame_rate.h"
#include "apps/varnok64k-capture/outputs/contact_sheet.h"
#include "pc/process.h"
#include "pc/rom_data.h"
#include "scene64k/main64k.h"
#include "tests/support/capture_run.h"
#include "tests/support/png.h"
#include "tests/support/x_screen.h"

// Most tests here run the capture tool as a separate program, then check its exit status, its
// messages and the files it wrote. Videos are decoded again to raw RGB by ffmpeg and compared byte
// for byte with PNGs the tool makes of the same frames, so the PNG output is the reference for the
// video output. The fixture gives such a test its own directory, whose listing also shows whether
// temporary files were left. A few tests call the tool's code directly: the lane plan, the frame
// dropper, the ink measure, the progress count and the piped process. Times are worked out from
// kFrameMs, about 14.268 ms a frame.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;

// A directory of its own for each test, removed afterwards.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir(); }
  // gtest runs this after a failed ASSERT as well, so a test body that returns early still leaves
  // nothing in the temporary directory.
  void TearDown() override { fs::remove_all(dir_); }

  // Names of the direct entries, folders included, without descending into them. Names that begin
  // with a dot are listed too, which is how a leftover working folder shows up. They are sorted
  // because a directory iterator gives no fixed order and the tests compare whole lists.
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
  // Counting frames makes ffprobe decode the stream, so nb_read_frames is what can really be read
  // and not a number a header claims. The nokey option drops the key, leaving the bare value and a
  // line end. On a failed run the expectation is recorded and the caller still gets whatever was
  // printed, so its own comparison normally fails too.
  const auto r =
      run_program("/usr/bin/ffprobe", {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                                       "stream=" + key, "-of", "default=noprint_wrappers=1:nokey=1", file});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string value = r.out;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// A PNG the tool wrote; an empty picture when it does not decode.
testing_support::Picture read_png(const std::string& path) {
  // The empty picture has no pixel bytes, so a caller that checks size or width fails there
  // instead of comparing nothing with nothing.
  return testing_support::read_png(path).value_or(testing_support::Picture{});
}

// Both programs are looked for at the fixed paths by which the tests start them, not through PATH.
bool have_ffmpeg() { return fs::exists("/usr/bin/ffmpeg") && fs::exists("/usr/bin/ffprobe"); }

TEST(FrameDropperTest, KeepsTheLatestFrameAtOrBeforeEachTick) {
  // 25175 VGA frames last exactly as long as 21552 ticks at 60 Hz.
  capture::FrameDropper dropper(60);
  std::vector<std::uint64_t> kept;
  // Two whole periods are fed in, so the second must repeat the first without drift. One frame is
  // 21552/25175 of a tick, so frames 0 to 5 are kept, frame 6 is dropped and tick 6 shows frame 7.
  for (std::uint64_t i = 0; i < 2 * 25175; ++i)
    if (dropper.keep()) kept.push_back(i);
  ASSERT_EQ(kept.size(), 2u * 21552);
  const double frame_s = testing_support::kFrameMs / 1000.0;
  for (std::size_t j = 0; j < kept.size(); ++j) {
    // The tick at j / 60 s shows the frame floor(tick / T), up to rounding at exact coincidences.
    const double at = static_cast<double>(j) / 60.0 / frame_s;
    // Tick 5 falls at 5 x 25175 / 21552 = 5.84 frames and shows frame 5; tick 6 falls at 7.009 and
    // shows frame 7. At tick 21552 the quotient is exactly 25175, and the small addition keeps
    // floating-point rounding from flooring it to 25174.
    ASSERT_EQ(kept[j], static_cast<std::uint64_t>(std::floor(at + 1e-9))) << "tick " << j;
  }
  // Without a rate the dropper keeps what it is given, which is the case of a video at the show's
  // own rate.
  capture::FrameDropper every;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(every.keep());
}

// Lossless videos run several encoders at once, as many as the cores and the memory allow,
// each with as many threads as the slices of its frames can keep busy.
TEST(VideoPlanTest, LanesFollowTheCoresAndTheFrameSize) {
  struct Case {
    const char* path;
    int width, height, cores, lanes, threads, slices;
  };
  // With 15 cores a 1440x1080 mkv gets 7 lanes of 2 threads, 14 in all; 64 cores give 8 lanes of
  // 4, so more cores do not raise the lanes without end. One core still gets two lanes. At
  // 8192x6144 a single lane is left, with 12 slices of about 4.19 million pixels. The mp4 has one
  // lane, and zeros for threads and slices.
  const Case cases[] = {
      {"a.mkv", 1440, 1080, 15, 7, 2, 4},  {"a.mkv", 1440, 1080, 64, 8, 4, 4}, {"a.mkv", 1440, 1080, 2, 2, 1, 4},
      {"a.mkv", 1440, 1080, 1, 2, 1, 4},   {"a.avi", 2880, 2160, 15, 4, 4, 4}, {"a.mkv", 2880, 2160, 12, 4, 3, 6},
      {"a.mkv", 8192, 6144, 15, 1, 4, 12}, {"a.mkv", 320, 240, 6, 3, 2, 4},    {"a.mp4", 1440, 1080, 15, 1, 0, 0},
  };
  for (const Case& c : cases) {
    capture::VideoSettings settings;
    settings.path = c.path;
    settings.width = c.width;
    settings.height = c.height;
    const capture::VideoPlan plan = capture::video_plan(settings, c.cores);
    const std::string what = std::string(c.path) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                             " on " + std::to_string(c.cores);
    EXPECT_EQ(plan.lanes, c.lanes) << what;
    EXPECT_EQ(plan.threads, c.threads) << what;
    EXPECT_EQ(plan.slices, c.slices) << what;
  }
}

TEST_F(VideoTest, LosslessVideoAtTheExactRateHoldsThePngsBytes) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  // Frames 4100 to 4399 all differ from the one before, so a frame lost or repeated where the
  // encoders' runs meet shows, and they are runs enough for every encoder to take several.
  // Frames 3500 to 3799 hold still for one to a dozen frames at a time, from graphics into
  // the text mode: repeats that are not encoded again must come back where they were.
  const std::vector<std::pair<int, int>> ranges = {{3500, 3799}, {4100, 4399}};
  std::string frames;
  int count = 0;
  for (const auto& [first, last] : ranges) {
    // Builds "3500-3799,4100-4399" and a count of 600. Both ends of a range belong to it, hence
    // the one added.
    frames += (frames.empty() ? "" : ",") + std::to_string(first) + "-" + std::to_string(last);
    count += last - first + 1;
  }
  const auto run = run_program(VARNOK_CAPTURE, {"--video", path("show.mkv"), "--frames", frames, "--size", "320x240"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The same selection at the same size as PNGs: these are the pictures the decoded video must
  // match.
  const auto pngs = run_program(VARNOK_CAPTURE, {"--png", path("png"), "--frames", frames, "--size", "320x240"});
  ASSERT_EQ(pngs.status, 0) << pngs.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"png", "show.mkv"})) << "no temporary file is left";
  EXPECT_EQ(probe(path("show.mkv"), "nb_read_frames"), std::to_string(count));
  // Matroska keeps millisecond timestamps; the rate read back is the nearest it can tell, and
  // the frames last as long as on the VGA.
  const std::string rate = probe(path("show.mkv"), "r_frame_rate");
  int num = 0, den = 1;
  // ffprobe gives the rate as a fraction. The denominator starts at 1, and the assertion stops the
  // test before a half-read fraction is used.
  ASSERT_EQ(std::sscanf(rate.c_str(), "%d/%d", &num, &den), 2) << rate;
  EXPECT_NEAR(static_cast<double>(num) / den, 1000.0 / testing_support::kFrameMs, 1e-5) << rate;
  const auto duration = run_program("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                                         "default=noprint_wrappers=1:nokey=1", path("show.mkv")});
  // The 600 frames must last about 8560.9 ms: the 300 show frames between the two ranges take no
  // time in the video.
  EXPECT_NEAR(std::atof(duration.out.c_str()) * 1000, count * testing_support::kFrameMs, 2) << duration.out;

  // With vsync 0 ffmpeg passes frames through as stored. Otherwise it could repeat or drop some to
  // even out the rate, and the k-th decoded frame would no longer be the k-th selected one.
  const auto decoded = run_program("/usr/bin/ffmpeg", {"-v", "error", "-i", path("show.mkv"), "-vsync", "0", "-f",
                                                       "rawvideo", "-pix_fmt", "rgb24", "-"});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const std::size_t frame_bytes = 320 * 240 * 3;
  ASSERT_EQ(decoded.out.size(), count * frame_bytes);
  int k = 0, repeats = 0;
  std::string previous;
  // k counts frames across both ranges and finds the place in the decoded bytes, while f is the
  // show's frame number, which names the PNG. Frame 4100 is therefore k = 300 and png/004100.png.
  for (const auto& [first, last] : ranges)
    for (int f = first; f <= last; ++f, ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "png/%06d.png", f);
      const testing_support::Picture png = read_png(path(name));
      ASSERT_EQ(png.rgb.size(), frame_bytes) << name;
      ASSERT_TRUE(decoded.out.compare(k * frame_bytes, frame_bytes, png.rgb) == 0)
          << "decoded frame differs from " << name;
      // The first picture is compared with an empty string and so is no repeat. The count proves
      // that the selection really exercises repeated frames; without it the test could pass on
      // frames that all move.
      repeats += png.rgb == previous;
      previous = png.rgb;
    }
  EXPECT_GT(repeats, 100) << "the frames chosen hold still often";
}

TEST_F(VideoTest, SixtyFramesASecondKeepEveryOneFrameFlash) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  constexpr std::uint64_t kFirst = 7250, kLast = 8100;
  // Frames with a white palette between two that are not white.
  struct White : pc::Host {
    // Indexed by frame number below, which holds as long as frame() is called once for each frame
    // from 0 on. A palette is white when its DAC bytes are all 63, the top of the VGA's six-bit
    // range.
    std::vector<bool> white;
    void frame(const pc::FrameView& v) override {
      white.push_back(std::all_of(v.dac, v.dac + pc::kDacBytes, [](std::uint8_t c) { return c == 63; }));
      // The stop comes after the push, so white[kLast + 1] exists for the look at the following
      // frame when n is kLast.
      if (v.number == kLast + 1) throw pc::Stop{};
    }
  } host;
  // The show runs inside the test to find the flashes, so the expected list does not depend on the
  // capture tool's output.
  pc::run(host, scene64k::main);
  std::vector<std::uint64_t> flashes;
  for (std::uint64_t n = kFirst; n <= kLast; ++n)
    if (host.white[n] && !host.white[n - 1] && !host.white[n + 1]) flashes.push_back(n);
  ASSERT_EQ(flashes.size(), 24u);
  // A 60 Hz tick is longer than a show frame, so about one frame in seven has no tick of its own.
  // The --drop-evenly option is not given here: a flash on a frame that plain dropping skips would
  // vanish.
  const auto run = run_program(VARNOK_CAPTURE, {"--video", path("v.mkv"), "--fps", "60", "--size", "160x120",
                                                "--frames", std::to_string(kFirst) + "-" + std::to_string(kLast)});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto decoded = run_program("/usr/bin/ffmpeg", {"-v", "error", "-i", path("v.mkv"), "-vsync", "0", "-f",
                                                       "rawvideo", "-pix_fmt", "rgb24", "-"});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const std::size_t frame_bytes = 160 * 120 * 3;
  const std::size_t count = decoded.out.size() / frame_bytes;
  // 851 frames of 14.268 ms last about 12.14 s, or 728.5 ticks at 60 Hz, so 728 or 729 frames are
  // both accepted.
  EXPECT_NEAR(static_cast<double>(count), (kLast - kFirst + 1) * testing_support::kFrameMs * 60 / 1000, 1.0);
  std::vector<bool> white(count);
  // A frame is white when the first byte other than 0xff, searched from its start, lies at or
  // beyond its end. If there is none to the end of the data, the search returns npos, which is
  // larger than any offset, so a white last frame counts as well.
  for (std::size_t k = 0; k < count; ++k)
    white[k] = decoded.out.find_first_not_of('\xff', k * frame_bytes) >= (k + 1) * frame_bytes;
  // Each flash is a white video frame of its own, within one 60 Hz period of its time.
  int found = 0;
  std::size_t next = 0;
  // Flashes are taken in order, and each search starts after the video frame that the last match
  // used, so two flashes cannot share one. A flash 10 frames in, at 142.7 ms, may be matched from
  // 126.0 to 159.3 ms: video frame 8 (133.3 ms) or 9 (150 ms). A miss leaves next where it was, so
  // later flashes are still searched from there.
  for (std::uint64_t n : flashes) {
    const double ms = static_cast<double>(n - kFirst) * testing_support::kFrameMs;
    std::size_t k = next;
    while (k < count && (!white[k] || k * 1000.0 / 60 < ms - 1000.0 / 60)) ++k;
    const bool there = k < count && k * 1000.0 / 60 <= ms + 1000.0 / 60;
    EXPECT_TRUE(there) << "flash at frame " << n << " (" << ms << " ms) is not in the video";
    if (there) next = k + 1, ++found;
  }
  std::printf("60 fps: %d of %zu one-frame flashes in %zu video frames\n", found, flashes.size(), count);
}

// An animated PNG's frames as its fcTL chunks give them, and its acTL's counts.
struct AnimatedPng {
  // A plays count of zero means the animation repeats without end. The delays are in the order of
  // the fcTL chunks, one for each.
  std::uint32_t frames = 0, plays = 0;
  std::vector<double> delays_ms;
};
AnimatedPng read_animated_png(const std::string& bytes) {
  // PNG numbers are stored with the highest byte first. The casts to an unsigned byte matter where
  // char is signed: a byte of 0x80 or more would otherwise be widened with ones and spoil the
  // higher bits.
  const auto get32 = [&](std::size_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8 | static_cast<std::uint8_t>(bytes[at + 3]);
  };
  AnimatedPng a;
  // Starts past the eight-byte signature. A chunk is four bytes of length, four of type, the data
  // and four of checksum, so the data begins at at + 8 and the next chunk at length + 12. The
  // condition asks for room for the twelve bytes that even an empty chunk has.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = get32(at);
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "acTL") a.frames = get32(at + 8), a.plays = get32(at + 12);
    if (type == "fcTL") {
      // The fcTL data begins with five 32-bit fields (sequence number, width, height and two
      // offsets), which makes the 20 bytes skipped.
      const auto delay = get32(at + 8 + 20);  // numerator and denominator, 16 bits each
      // The upper half is the numerator: 1 over 50 gives 20 ms. The PNG format defines a
      // denominator of 0 as 100, which also avoids dividing by zero.
      a.delays_ms.push_back(1000.0 * (delay >> 16) / ((delay & 0xffff) ? (delay & 0xffff) : 100));
    }
    at += length + 12;
  }
  return a;
}

TEST_F(VideoTest, AnAnimatedPngHoldsEveryFrameExactlyAtItsTime) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  struct Case {
    std::vector<std::string> frames;
    std::size_t count;
  };
  // Diamante moves at every frame; frames 3500 to 3799 hold still for one to a dozen at a time.
  const Case cases[] = {{{"--scene", "Diamante"}, 430}, {{"--frames", "3500-3799"}, 300}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"--video", path("a.apng"), "--size", "320x240"};
    args.insert(args.end(), c.frames.begin(), c.frames.end());
    const auto run = run_program(VARNOK_CAPTURE, args);
    ASSERT_EQ(run.status, 0) << run.err;
    args = {"--png", path("png"), "--size", "320x240"};
    args.insert(args.end(), c.frames.begin(), c.frames.end());
    ASSERT_EQ(run_program(VARNOK_CAPTURE, args).status, 0);
    EXPECT_EQ(probe(path("a.apng"), "codec_name"), "apng");
    const AnimatedPng a = read_animated_png(testing_support::read_file(path("a.apng")));
    EXPECT_EQ(a.plays, 0u) << "it loops";
    // The count that acTL announces must equal the number of fcTL chunks; the loops below use
    // a.frames as the bound for delays_ms.
    ASSERT_EQ(a.frames, a.delays_ms.size());
    double total = 0;
    for (double d : a.delays_ms) total += d;
    EXPECT_NEAR(total, static_cast<double>(c.count) * testing_support::kFrameMs, 1.0) << c.frames[1];
    const auto decoded = run_program("/usr/bin/ffmpeg", {"-v", "error", "-i", path("a.apng"), "-vsync", "0", "-f",
                                                         "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const std::size_t frame_bytes = 320 * 240 * 3;
    ASSERT_EQ(decoded.out.size(), a.frames * frame_bytes);
    // Every selected frame is the animation's frame at its time, byte for byte.
    std::vector<std::string> pngs;
    for (const auto& e : fs::directory_iterator(path("png"))) pngs.push_back(e.path().string());
    // The names hold the frame number padded with zeros to six digits, so sorting them as text
    // puts them in show order.
    std::sort(pngs.begin(), pngs.end());
    ASSERT_EQ(pngs.size(), c.count);
    std::size_t k = 0;
    double start = 0;
    for (std::size_t i = 0; i < pngs.size(); ++i) {
      // Looks at the middle of each show frame, half a frame from either edge, so small roundings
      // in the stored delays cannot pick a neighbour. If animation frame 0 lasts 42.8 ms, PNGs 0
      // to 2 have their middles at 7.1, 21.4 and 35.7 ms and match it; PNG 3, at 49.9 ms, moves on
      // to frame 1. The last animation frame is never stepped past.
      const double middle = (static_cast<double>(i) + 0.5) * testing_support::kFrameMs;
      while (k + 1 < a.frames && start + a.delays_ms[k] <= middle) start += a.delays_ms[k++];
      const testing_support::Picture png = read_png(pngs[i]);
      ASSERT_TRUE(decoded.out.compare(k * frame_bytes, frame_bytes, png.rgb) == 0)
          << pngs[i] << " differs from the animation's frame " << k;
    }
    // Checked for the still range alone: Diamante changes at every frame, so it has nothing to
    // merge.
    if (c.count == 300) {
      EXPECT_LT(a.frames, 250u) << "frames that repeat are merged";
    }
    std::printf("%s: %u frames for %zu, %.3f ms of %.3f\n", c.frames[1].c_str(), a.frames, c.count, total,
                static_cast<double>(c.count) * testing_support::kFrameMs);
    // Both cases write into the same folder under names made from frame numbers. Left in place,
    // the first case's PNGs would be counted with the second's.
    fs::remove_all(path("png"));
  }
}

TEST_F(VideoTest, TheLargestSizeIsEncoded) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  // FFV1 refuses slices of over 4.97 million pixels: this size needs twelve.
  const auto run =
      run_program(VARNOK_CAPTURE, {"--video", path("big.mkv"), "--frames", "3000-3001", "--size", "8192x6144"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The width shows that the picture was stored at full size and not scaled down to fit the
  // encoder.
  EXPECT_EQ(probe(path("big.mkv"), "width"), "8192");
  EXPECT_EQ(probe(path("big.mkv"), "nb_read_frames"), "2");
}

TEST_F(VideoTest, Mp4AndAviKeepTheExactRationalRateAndSixtyHertzDropsFrames) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    const char* rate;
    const char* frames;
  };
  // 141 frames are on screen for 141 x T = 2.0118 s: ticks at 0 to 120/60 s, 121 frames at 60 Hz.
  const Case cases[] = {{"a.mp4", {}, "125875/1796", "141"},
                        {"a.avi", {}, "125875/1796", "141"},
                        {"b.mkv", {"--fps", "60", "--drop-evenly"}, "60/1", "121"}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"--video", path(c.name), "--frames", "100-240", "--size", "160x120"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto run = run_program(VARNOK_CAPTURE, args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(probe(path(c.name), "r_frame_rate"), c.rate) << c.name;
    EXPECT_EQ(probe(path(c.name), "nb_read_frames"), c.frames) << c.name;
  }
}

TEST_F(VideoTest, TheSameRunGivesTheSameBytesInEveryFormat) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  for (const char* extension : {".mkv", ".avi", ".mp4"}) {
    std::string bytes[2];
    // Both runs write to the same path, so a difference cannot come from the name, and the file is
    // removed in between so that the second run starts as the first did.
    for (std::string& made : bytes) {
      const std::string video = path(std::string("zoom") + extension);
      const auto run = run_program(VARNOK_CAPTURE, {"--video", video, "--scene", "ZoomVarnok", "--size", "160x120"});
      ASSERT_EQ(run.status, 0) << extension << ": " << run.err;
      made = testing_support::read_file(video);
      fs::remove(video);
    }
    // Two empty results would compare equal, so the bytes must first be there.
    EXPECT_FALSE(bytes[0].empty()) << extension;
    EXPECT_TRUE(bytes[0] == bytes[1]) << extension << " differs between two runs";
  }
}

TEST_F(VideoTest, FailuresSayWhyAndLeaveNoFile) {
  // An empty folder used as PATH makes ffmpeg impossible to find. It lies in the test's own
  // directory, which is why "bin" is the one entry expected after each case.
  const fs::path empty_path = dir_ / "bin";
  fs::create_directory(empty_path);
  struct Case {
    std::vector<std::string> args;
    const char* says;
    int status;
    bool empty_path;
  };
  // Status 2 goes with arguments that are refused, status 3 with a run that cannot do its work,
  // here for want of ffmpeg. The fifth case has a well-formed size that does not suit mp4, and the
  // message must name --video, not --size.
  const Case cases[] = {
      {{"--video", path("x.mkv")}, "ffmpeg", 3, true},
      {{"--video", path("no/such/dir/x.mkv")}, "does not exist", 2, false},
      {{"--video", path("x.mkv"), "--size", "640by480"}, "--size", 2, false},
      {{"--video", path("x.mkv"), "--size", "0x480"}, "--size", 2, false},
      {{"--video", path("x.mp4"), "--size", "100x75"}, "--video", 2, false},
      {{"--video", path("x.webm")}, "--video", 2, false},
      {{"--size", "640x480"}, "--size", 2, false},
      {{"--video", path("x.mkv"), "--frames", "99999999"}, "past the show's end", 2, false},
  };
  const char* old_path = std::getenv("PATH");
  // Copied at once, because the pointer getenv returned need not stay valid after setenv changes
  // the variable.
  const std::string saved = old_path ? old_path : "";
  for (const Case& c : cases) {
    if (c.empty_path) setenv("PATH", empty_path.c_str(), 1);
    const auto run = run_program(VARNOK_CAPTURE, c.args);
    // PATH belongs to the whole test process, so it is put back right after the run, before the
    // checks and the next case.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Exactly one line end: the message is a single complete line, with no usage text or second
    // error after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(files(), std::vector<std::string>{"bin"}) << c.args[1];
  }
}

// The children of a process, by the parent each names in /proc.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = testing_support::read_file(e.path() / "stat");
    // The stat line reads like "123 (name) S 45 ...", and the name may itself hold spaces and
    // parentheses. Reading after the last ')' finds the state and the parent whatever the name is.
    // An entry without one, or whose fields do not parse, is passed over.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent)
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

TEST_F(VideoTest, AKilledRunLeavesNoEncoderAndTheNextRunSweepsWhatItLeft) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  using Clock = std::chrono::steady_clock;
  const std::string video = path("v.mkv");
  pid_t tool = -1;
  // argv points into these strings, so the vector must not grow or go away before the spawn. No
  // frames are selected, so the tool has the whole show to encode and is still busy when it is
  // killed.
  std::vector<std::string> strings{VARNOK_CAPTURE, "--video", video, "--size", "640x480"};
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ASSERT_EQ(posix_spawn(&tool, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Killed once its encoders run.
  std::vector<pid_t> encoders;
  // Polls every 20 ms until two children are seen, for at most a minute. Two are needed to show
  // that the lanes, and not just one encoder, end with the tool.
  for (const auto until = Clock::now() + std::chrono::seconds(60); encoders.size() < 2 && Clock::now() < until;) {
    encoders = children_of(tool);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(encoders.size(), 2u) << "the encoders' lanes started";
  // Held still, they stand for encoders busy for long, which the end of their input would not
  // end. Orphans come to this process, whose group is another in the same session: the system
  // neither wakes nor hangs up a stopped group that is not orphaned.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (pid_t p : encoders) kill(p, SIGSTOP);
  ASSERT_EQ(kill(tool, SIGKILL), 0);
  const auto killed = Clock::now();
  // Reaps the tool itself. Once this returns the tool is gone and its children have been handed
  // over, so the waits below can collect them.
  ASSERT_EQ(waitpid(tool, nullptr, 0), tool);
  // They die with the tool at once; the bound is generous for a loaded machine.
  std::vector<pid_t> running = encoders;
  while (!running.empty() && Clock::now() - killed < std::chrono::seconds(10)) {
    // With WNOHANG waitpid returns the process id once that process has ended and 0 while it
    // lives, so the list shrinks to those still alive.
    std::erase_if(running, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) == p; });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(running.empty()) << running.size() << " encoders outlived the tool";
  // Encoders still there after the bound are stopped and would stay so; SIGKILL ends a stopped
  // process too, so the wait that follows returns.
  for (pid_t p : running) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
  }
  // The setting holds for the whole process, so it is taken back before other tests run.
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  std::printf("encoders gone %.0f ms after the kill\n",
              std::chrono::duration<double, std::milli>(Clock::now() - killed).count());
  const std::vector<std::string> left = files();
  // One entry means the output name itself is absent: v.mkv does not appear until a run completes.
  // The folder's name carries the killed tool's process id, which the next run's message repeats.
  ASSERT_EQ(left.size(), 1u) << "the killed run's working folder";
  const std::string leftover = ".varnok64k-" + std::to_string(tool) + "-";
  EXPECT_EQ(left[0].rfind(leftover, 0), 0u) << left[0];

  const auto again = run_program(VARNOK_CAPTURE, {"--video", video, "--frames", "0-5", "--size", "160x120"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "varnok64k-capture: removed " + path(left[0]) + ", left by process " + std::to_string(tool) +
                           " (a run that was killed)\n");
  EXPECT_EQ(files(), std::vector<std::string>{"v.mkv"});
}

TEST(PipedProcessTest, AProgramThatReadsNothingIsEndedAfterItsTimeout) {
  // The shell's own child holds the pipe: ending the shell alone would release nothing.
  capture::PipedProcess hung({"/bin/sh", "-c", "/bin/sleep 1000; :"}, std::chrono::seconds(1));
  // 8 MiB is far more than a pipe holds, so the write has to wait for a reader and runs into the
  // timeout. Both calls return their error as text.
  const std::vector<char> frame(std::size_t{8} << 20);
  EXPECT_NE(hung.write(frame.data(), frame.size()).find("read nothing for 1 s"), std::string::npos);
  EXPECT_NE(hung.finish().find("did not end within 1 s"), std::string::npos);
}

TEST_F(VideoTest, ContactSheetIsOnePngWithATileForEveryScene) {
  const auto run = run_program(VARNOK_CAPTURE,
                               {"--contact-sheet", path("sheet.png"), "--trace", path("trace"), "--frames", "0-1200"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The scenes in the selection, the driver's own frames aside.
  std::vector<std::string> scenes;
  // The trace is cut at frame 1200 to match the selection, and a scene is listed once however many
  // records it has, since the sheet has one tile for each scene.
  for (const auto& r : testing_support::read_trace(path("trace")))
    if (r.frame <= 1200 && r.scene != "main" && std::find(scenes.begin(), scenes.end(), r.scene) == scenes.end())
      scenes.push_back(r.scene);
  ASSERT_FALSE(scenes.empty());
  const testing_support::Picture sheet = read_png(path("sheet.png"));
  const display::Rect size = capture::contact_sheet_size(static_cast<int>(scenes.size()));
  EXPECT_EQ(sheet.width, size.w);
  EXPECT_EQ(sheet.height, size.h);
  EXPECT_EQ(files(), (std::vector<std::string>{"sheet.png", "trace"}));
}

TEST_F(VideoTest, ContactSheetTilesShowTheScenesNotAFlashAFadesEndOrABlankScreen) {
  const auto run = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("sheet.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  const testing_support::Picture sheet = read_png(path("sheet.png"));
  ASSERT_EQ(sheet.width, capture::contact_sheet_size(15).w);
  // The switch-off's own picture is a white band across the black: half its screen.
  constexpr double kNearWhite = 0.6;
  constexpr double kNearUniform = 0.999;
  for (int tile = 0; tile < 15; ++tile) {
    // Tiles fill the sheet row by row. The remainder by the column count gives the column and the
    // whole quotient the row; tile 0 starts one margin in from the left and top edges.
    const int x0 =
        capture::kSheetMargin + tile % capture::kSheetColumns * (capture::kThumbWidth + capture::kSheetMargin);
    const int y0 = capture::kSheetMargin + tile / capture::kSheetColumns *
                                               (capture::kThumbHeight + capture::kLabelHeight + capture::kSheetMargin);
    std::map<std::string, int> colours;
    double brightness = 0;
    for (int y = y0; y < y0 + capture::kThumbHeight; ++y)
      for (int x = x0; x < x0 + capture::kThumbWidth; ++x) {
        const std::string pixel = sheet.rgb.substr((static_cast<std::size_t>(y) * sheet.width + x) * 3, 3);
        ++colours[pixel];
        // Adds the mean of the three channels, from 0 for black to 1 for white, so the sum divided
        // by the pixel count is the tile's average brightness. The unsigned type keeps bytes above
        // 127 from counting as negative.
        for (unsigned char c : pixel) brightness += c / 255.0 / 3;
      }
    const double pixels = capture::kThumbWidth * capture::kThumbHeight;
    int most = 0;
    for (const auto& [pixel, count] : colours) most = std::max(most, count);
    // A half-white picture averages about 0.5 and passes, while a flash comes near 1 and fails. A
    // black tile passes this check but fails the next, where one colour may not cover 99.9% of the
    // pixels.
    EXPECT_LT(brightness / pixels, kNearWhite) << "tile " << tile;
    EXPECT_LT(most / pixels, kNearUniform) << "tile " << tile;
  }
}

// The label under each tile, read back in the VGA's 8x16 characters it is drawn in.
std::vector<std::string> sheet_labels(const testing_support::Picture& sheet, int tiles) {
  std::vector<std::string> labels;
  for (int tile = 0; tile < tiles; ++tile) {
    const int x0 =
        capture::kSheetMargin + tile % capture::kSheetColumns * (capture::kThumbWidth + capture::kSheetMargin);
    // The top of the characters: the tile's top, past the thumbnail, then half of what the label
    // strip leaves around a 16-row character.
    const int y0 =
        capture::kSheetMargin +
        tile / capture::kSheetColumns * (capture::kThumbHeight + capture::kLabelHeight + capture::kSheetMargin) +
        capture::kThumbHeight + (capture::kLabelHeight - 16) / 2;
    std::string label;
    for (int cell = 0; cell < capture::kThumbWidth / 8; ++cell) {
      // Rebuilds the character's bitmap in the font's layout, one byte a row with the leftmost
      // pixel in the highest bit. The red channel alone decides, above 128 being ink.
      std::uint8_t rows[16] = {};
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (static_cast<std::uint8_t>(
                  sheet.rgb[((static_cast<std::size_t>(y0 + y) * sheet.width) + x0 + cell * 8 + x) * 3]) > 128)
            rows[y] |= static_cast<std::uint8_t>(0x80 >> x);
      char c = '?';
      // Compares the bitmap with the printable ASCII characters, 16 font bytes each. A cell that
      // matches none stays '?', so a damaged label shows up in the failure text.
      for (int ch = 32; ch < 127; ++ch)
        if (std::equal(rows, rows + 16, &pc::kFont8x16[ch * 16])) c = static_cast<char>(ch);
      label += c;
    }
    while (!label.empty() && label.back() == ' ') label.pop_back();
    labels.push_back(label);
  }
  return labels;
}

TEST_F(VideoTest, ContactSheetTilesReadAndTellTheirFramesTime) {
  const auto run = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("sheet.png"), "--scene", "ZoomVarnok,Fin"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> labels = sheet_labels(read_png(path("sheet.png")), 2);
  ASSERT_EQ(labels.size(), 2u);
  // ZoomVarnok zooms out of a close-up of "ok 64" until the whole title shows; Fin's text blurs
  // at its end.
  const struct {
    const char* scene;
    std::uint64_t first, last;
  } expected[] = {{"ZoomVarnok", 2645, 2720}, {"Fin", 8960, 9170}};
  for (std::size_t i = 0; i < 2; ++i) {
    unsigned long long frame = 0;
    char scene[32] = {}, time[16] = {};
    // A label reads like "ZoomVarnok frame 2700 0:38.5". The field widths are one less than the
    // arrays, leaving room for the ending zero.
    ASSERT_EQ(std::sscanf(labels[i].c_str(), "%31s frame %llu %15s", scene, &frame, time), 3) << labels[i];
    EXPECT_EQ(std::string(scene), expected[i].scene);
    EXPECT_GE(frame, expected[i].first) << labels[i];
    EXPECT_LE(frame, expected[i].last) << labels[i];
    const double seconds = static_cast<double>(frame) * testing_support::kFrameMs / 1000;
    char said[16];
    // Minutes, then seconds padded to four characters with one decimal. Frame 9000 falls at 128.41
    // s, which gives 2:08.4.
    std::snprintf(said, sizeof said, "%d:%04.1f", static_cast<int>(seconds) / 60, std::fmod(seconds, 60));
    EXPECT_EQ(std::string(time), said) << labels[i];
  }
}

TEST_F(VideoTest, ContactSheetInkFavoursTheLargeFigureAtFullBrightness) {
  // RotaSinus: the title with the diamond a speck (4126), the large wireframe (4911).
  const auto run = run_program(VARNOK_CAPTURE, {"--png", path("png"), "--frames", "4126,4911"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto image = [&](const char* name) {
    const testing_support::Picture png = read_png(path(name));
    display::Image picture;
    picture.width = png.width;
    picture.height = png.height;
    picture.rgb.assign(png.rgb.begin(), png.rgb.end());
    return picture;
  };
  const display::Image title = image("png/004126.png"), figure = image("png/004911.png");
  // Without a size or scale the PNG has the show's own 320x200 pixels. The check also rules out an
  // empty picture from a failed read.
  ASSERT_EQ(figure.rgb.size(), 320u * 200 * 3);
  EXPECT_GT(capture::ink(figure), capture::ink(title));
  // Halving the channels imitates a fade, and filling with 255 a flash. The fade must score below
  // the full picture and the flash nothing, or a sheet could choose such frames for its tiles.
  display::Image faded = figure, flash = figure;
  for (auto& c : faded.rgb) c = static_cast<std::uint8_t>(c / 2);
  std::fill(flash.rgb.begin(), flash.rgb.end(), std::uint8_t{255});
  EXPECT_LT(capture::ink(faded), capture::ink(figure));
  EXPECT_EQ(capture::ink(flash), 0);
}

TEST_F(VideoTest, ContactSheetLeavesOutABlankSceneAndSaysSo) {
  const auto whole = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("sheet.png"), "--frames", "9000-"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "") << "the driver's own blank frames are left out by design, without a word";
  EXPECT_EQ(read_png(path("sheet.png")).width, capture::contact_sheet_size(2).w) << "Fin, Apagado, and no main";
  // Fin's first frames are black.
  const auto part = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("part.png"), "--frames", "8487-8500,9260-"});
  ASSERT_EQ(part.status, 0) << part.err;
  EXPECT_EQ(part.err,
            "varnok64k-capture: warning: " + path("part.png") + ": Fin left out, every frame being one colour\n");
  EXPECT_EQ(read_png(path("part.png")).width, capture::contact_sheet_size(1).w) << "Apagado alone";
  // With nothing left to show, the run fails with status 3 and does name main, which the first run
  // dropped without a word.
  const auto blank = run_program(VARNOK_CAPTURE, {"--contact-sheet", path("main.png"), "--scene", "main"});
  EXPECT_EQ(blank.status, 3);
  EXPECT_EQ(blank.err, "varnok64k-capture: " + path("main.png") +
                           ": no frame selected shows anything (main: every frame is one colour); no sheet is made\n");
  EXPECT_FALSE(fs::exists(path("main.png")));
}

TEST(EncoderProgressTest, CountsNoFrameTheOutputDoesNotHold) {
  // ffmpeg's reports at 10 frames a second: a frame every 100000 us.
  const std::string a = "\nframe=5\nout_time_us=400000\nprogress=continue\n";
  // The time reached is 900000 us, which covers the frames at 0, 100000 and so on to 900000: 10 of
  // the 30 reported.
  const std::string ahead = "\nframe=30\nout_time_us=900000\nprogress=continue\n";  // 20 held back
  // By its time this report would cover 31 frames, yet 40 are expected: at progress=end the frame
  // count stands as given.
  const std::string end = "\nframe=40\nout_time_us=3000000\nprogress=end\n";
  struct Case {
    std::string reports;
    std::uint64_t frames;
  };
  // The reports pile up in one text, and the last complete one counts. In the case of 599999 us
  // the seventh frame's time is 600000, so plain division would give one frame too few. The huge
  // negative time comes with no frames and must give 0.
  const Case cases[] = {
      {"", 0},
      {"\nframe=5\nout_time_us=400000\nprogr", 0},  // a report being written
      {a, 5},
      {a + "\nframe=9\nout_time_us=800000\nprogress=cont", 5},    // the next one not yet whole
      {a + ahead, 10},                                            // no more than the time covered
      {"\nframe=7\nout_time_us=599999\nprogress=continue\n", 7},  // rounded down to the microsecond
      {"\nframe=0\nout_time_us=-9223372036854775807\nprogress=continue\n", 0},
      {a + ahead + end, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(capture::reported_frames(c.reports, 10, 1), c.frames) << c.reports;
}

TEST_F(VideoTest, ProgressLineCountsFramesInTheFileAndEndsWhenItIsComplete) {
  if (!have_ffmpeg()) GTEST_SKIP() << "needs Debian's ffmpeg (scripts/install-deps --test)";
  if (!testing_support::on_path("script")) GTEST_SKIP() << "needs script(1), of util-linux, for a terminal";
  for (const char* name : {"respects.mkv", "respects.mp4"}) {
    const std::string command =
        std::string(VARNOK_CAPTURE) + " --video " + path(name) + " --scene Respects --size 320x240";
    // script runs the tool on a terminal of its own, so the progress line is drawn although the
    // test captures the output. Its -e option hands back the tool's exit status.
    const auto run = run_program("/usr/bin/env", {"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string total = probe(path(name), "nb_read_frames");
    // Every line counts frames of the file being made, in one sequence: the show's lines, then
    // the encoders' after the show's last frame, then the join's from nothing.
    std::vector<std::string> lines;
    std::string line;
    for (char c : run.out)
      if (c == '\r' || c == '\n') {
        if (line.find("frame ") != std::string::npos) lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    ASSERT_FALSE(lines.empty()) << run.out;
    EXPECT_EQ(lines.back().rfind("frame " + total + "/" + total + ", ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("; every output complete"), std::string::npos) << lines.back();
    std::uint64_t last = 0;
    bool joining = false;
    for (const std::string& l : lines) {
      // The count may start again from nothing once, at the first joining line; any later fall is
      // a failure. The number is read from just after "frame " and ends at the slash.
      if (l.find(": joining, ") != std::string::npos && !joining) joining = true, last = 0;
      const std::uint64_t frames = std::stoull(l.substr(l.find("frame ") + 6));
      EXPECT_GE(frames, last) << l;
      EXPECT_LE(frames, std::stoull(total)) << l;
      last = frames;
    }
  }
}

}  // namespace
