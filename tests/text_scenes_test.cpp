// SPDX-License-Identifier: GPL-3.0-or-later
// The text-mode opening (loading screen and logo) and the fake crash, through the capture tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace {

using testing_support::CaptureResult;
using testing_support::DumpedFrame;
using testing_support::full_show;
using testing_support::run_capture;
using testing_support::scene_length;
using testing_support::TraceRecord;

using testing_support::all_components;
using testing_support::change_times;
using testing_support::expect_shown_after;
using testing_support::kFrameMs;
using testing_support::text_line;

// Checks the text scenes through the capture tool: what the rows hold, when they change and how
// the palette moves. SetUpTestSuite() finds the scene borders in the full show's trace and then
// has one capture dump the frames the tests look at. The trace gives times, cursor and screen
// changes, while the dumps give characters, attributes and DAC values. Most tests share these
// static results and only read them; the key test makes runs of its own. Texts are compared byte
// by byte in code page 437.
std::string Bullets(int n) { return std::string(n, '\xFE'); }

// A top or bottom row of the logo's frame, column 80 blank.
std::string FrameLine(char left, char right) {
  // 0xCD is the double horizontal line. Index 78 is column 79, where the frame's right side
  // stands.
  std::string s(80, '\xCD');
  s[0] = left;
  s[78] = right;
  s[79] = ' ';
  return s;
}

// The logo's frame, frame lines and shade field, as the screen holds it when it fades in.
void ExpectLogoLayout(const DumpedFrame& f) {
  // The four corners of a double-lined frame; 0xBA below is its vertical side.
  EXPECT_EQ(f.text_row(1), FrameLine('\xC9', '\xBB'));
  EXPECT_EQ(f.text_row(25), FrameLine('\xC8', '\xBC'));
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(f.ch(1, row), 0xBA) << row;
    EXPECT_EQ(f.ch(79, row), 0xBA) << row;
    EXPECT_EQ(f.ch(80, row), ' ') << row;
    for (int col = 2; col <= 78; ++col) {
      const int c = f.ch(col, row);
      // The regions where something denser than the light shade may stand. They are bounds and not
      // exact shapes: a light cell inside them passes too.
      const bool name = row >= 3 && row <= 9 && col >= 6 && col <= 59;
      const bool size = row >= 10 && row <= 13 && col >= 63 && col <= 75;
      const bool caption = row >= 15 && row <= 21 && col >= 20 && col <= 76;
      const bool corner = (row == 2 || row == 24) && (col <= 3 || col >= 77);
      const bool edge = (row == 3 || row == 23) && (col == 2 || col == 78);
      // The densest shade is not allowed in the size region: 0xB2 at row 12, column 70 fails,
      // while 0xB1 there passes.
      if (c == 0xB2) {
        EXPECT_TRUE(name || caption || (corner && (col == 2 || col == 78))) << row << "," << col;
      } else if (c == 0xB1) {
        EXPECT_TRUE(name || size || caption || corner || edge) << row << "," << col;
      } else {
        EXPECT_EQ(c, 0xB0) << row << "," << col;
      }
    }
  }
  // substr(1, 3) is columns 2 to 4 and substr(75, 3) columns 76 to 78, so the shades mirror each
  // other.
  for (int row : {2, 24}) EXPECT_EQ(f.text_row(row).substr(1, 3), "\xB2\xB1\xB0");
  for (int row : {2, 24}) EXPECT_EQ(f.text_row(row).substr(75, 3), "\xB0\xB1\xB2");
}

class TextScenes : public ::testing::Test {
 protected:
  // Runs once for the suite. The frame numbers come from the trace, so that a change in a scene's
  // length moves the dumped frames with it.
  static void SetUpTestSuite() {
    const auto& show = full_show();
    logo = show.first_frame("LogoAscii");
    fallo_last = show.first_frame("RotaSinus") - 1;
    // The first change of the screen inside the logo scene is the first scrolled line. The fades
    // do not count, as they alter only the palette, which the trace keeps in a field of its own.
    scroll_start = 0;
    const auto frames = show.scene("LogoAscii");
    for (std::size_t k = 1; k < frames.size(); ++k)
      if (frames[k].screen != frames[k - 1].screen) {
        scroll_start = frames[k].frame;
        break;
      }
    // Single frames and ranges around each turning point: the loading screen's start and end, the
    // fade's first steps, the white flash, the return of the palette, the first scrolled line and
    // the last frames of the logo and the crash. A test that needs another frame must add it here.
    const std::string list = "0," + std::to_string(logo - 1) + "," + std::to_string(logo) + "-" +
                             std::to_string(logo + 2) + "," + std::to_string(logo + 125) + "-" +
                             std::to_string(logo + 127) + "," + std::to_string(logo + 189) + "-" +
                             std::to_string(logo + 190) + "," + std::to_string(scroll_start) + "," +
                             std::to_string(logo + frames.size() - 1) + "," + std::to_string(fallo_last);
    // Keeps the address of the cached result, so that the tests share one capture.
    dumps = &testing_support::cached_capture({}, list);
  }

  static inline std::uint64_t logo, scroll_start, fallo_last;
  static inline const CaptureResult* dumps;
};

TEST_F(TextScenes, DriverRowsAndLoadingScreen) {
  const DumpedFrame& first = dumps->dumped(0);
  // 28 + 24 + 28 characters fill the 80 columns.
  EXPECT_EQ(first.text_row(1), std::string(28, ' ') + "Varnok 64K - by Brumaris" + std::string(28, ' '));
  // Attributes are the odd bytes of the row; 0x1F is white on blue.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(first.bytes[(col - 1) * 2 + 1], 0x1F) << col;
  EXPECT_EQ(first.text_row(4), text_line("\xFE Alocating memory... Done"));
  EXPECT_EQ(first.text_row(5), text_line("\xFE Loading textures  [" + Bullets(1))) << "the first bullet at once";

  const DumpedFrame& last = dumps->dumped(logo - 1);
  EXPECT_EQ(last.text_row(5), text_line("\xFE Loading textures  [" + Bullets(15) + "|| Fail! ]"));
  // The spelling is what the show puts on the screen, and correcting it here would break the
  // comparison.
  EXPECT_EQ(last.text_row(6), text_line("  BaH! I dont need this! This intro have not textures... XD]"));
  EXPECT_EQ(last.text_row(7), text_line("\xFE Loading poligons [" + Bullets(15) + "] Ready"));
  EXPECT_EQ(last.text_row(8), text_line("  Ummm... is only 8 poligons! XD This suX..."));
  EXPECT_EQ(last.text_row(9), text_line(""));
  EXPECT_EQ(last.text_row(10), text_line(""));
  EXPECT_EQ(last.text_row(11), text_line("Ok... Are you ready?"));
  // Standard output keeps the colours the first clearing gave the cells.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(last.bytes[pc::text_offset(col, 11) + 1], 0x07) << col;
}

TEST_F(TextScenes, BulletsAppearOneBy250Ms) {
  // Times are counted from the scene's start. The 30 steps of 250 ms end at 7500, and the pauses
  // of 1500 and 1000 ms put the last two texts at 9000 and 10000.
  std::vector<double> at;
  for (int k = 1; k <= 30; ++k) at.push_back(250.0 * k);  // 14 + 1 + 14 bullets, then the Ready text
  at.push_back(7500.0 + 1500.0);                          // "Ok... "
  at.push_back(9000.0 + 1000.0);                          // "Are you ready?"
  expect_shown_after(change_times(full_show().scene("Presentacion")), at);
}

TEST_F(TextScenes, LogoFadesInCompleteFlashesWhiteAndReturnsToThePalette) {
  const DumpedFrame& before = dumps->dumped(0);
  // The picture is complete from the first frame, but with all colours black. From here on only
  // the palette moves, which is why the bytes are compared with this frame again later.
  const DumpedFrame& drawn = dumps->dumped(logo);
  ExpectLogoLayout(drawn);
  EXPECT_TRUE(all_components(drawn.dac, 0)) << "drawn unseen";
  // Two retraces a step: the first step shows from the third frame.
  EXPECT_TRUE(all_components(dumps->dumped(logo + 1).dac, 0));
  EXPECT_EQ(dumps->dumped(logo + 2).dac[7 * 3], 1) << "entry 7 on its way to 42";
  // At two frames a step, step n shows from logo + 2n: step 62 takes logo + 124 and + 125, and the
  // white flash the two frames after.
  EXPECT_EQ(dumps->dumped(logo + 125).bytes, drawn.bytes);
  EXPECT_NE(dumps->dumped(logo + 125).dac, before.dac) << "62 steps";
  for (std::uint64_t f : {logo + 126, logo + 127}) EXPECT_TRUE(all_components(dumps->dumped(f).dac, 63)) << f;
  // The way back also takes two frames a pass. From logo + 126, 31 passes last up to + 189, and
  // the palette is whole again at + 190.
  EXPECT_NE(dumps->dumped(logo + 189).dac, before.dac) << "31 passes back";
  EXPECT_EQ(dumps->dumped(logo + 190).dac, before.dac) << "the palette shown before the fade out";
  EXPECT_EQ(dumps->dumped(logo + 190).bytes, drawn.bytes);
}

TEST_F(TextScenes, LogoHoldsThenScrollsOut25Lines) {
  const auto frames = full_show().scene("LogoAscii");
  const auto changes = change_times(frames);
  // A frame's time less one frame is taken as the scene's start. The fades add 190 frames and the
  // hold 4000 ms.
  const double hold_end = frames.front().ms - kFrameMs + 190 * kFrameMs + 4000.0;
  std::vector<double> at;
  // One line every 50 ms: the last of the 25 goes 1200 ms after the first.
  for (int k = 0; k < 25; ++k) at.push_back(hold_end + 50.0 * k);
  expect_shown_after(changes, at);

  const DumpedFrame& drawn = dumps->dumped(logo);
  const DumpedFrame& one = dumps->dumped(scroll_start);
  // After one step each row holds what stood a row lower, and the bottom row comes in blank.
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(one.text_row(row), drawn.text_row(row + 1)) << row;
  EXPECT_EQ(one.text_row(25), text_line(""));
  const DumpedFrame& end = dumps->dumped(logo + frames.size() - 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(end.text_row(row), text_line("")) << row;
}

TEST_F(TextScenes, KeyBeforeTheScrollLeavesTheLogoAndOneDuringItStopsAfterThatLine) {
  const auto& show = full_show();
  const auto logo_frames = show.scene("LogoAscii");
  // Frame 190 is where the fades end, so this is the whole logo before a line has moved.
  const std::string unscrolled = logo_frames[190].screen;
  // Counts changes of the screen, one for each scrolled line, and takes the frame of the fifth. A
  // key there must leave the screen as it is after five lines.
  const std::uint64_t after_five = [&] {
    int n = 0;
    for (std::size_t k = 1; k < logo_frames.size(); ++k)
      if (logo_frames[k].screen != logo_frames[k - 1].screen && ++n == 5) return logo_frames[k].frame;
    return std::uint64_t{0};
  }();
  struct Case {
    std::string key_frame;
    std::string last_screen;
    std::size_t frames;
  };
  // A key 150 frames in falls into the fade back, which ends at 190. A length of 0 means that the
  // number of frames is not checked, as in the case where the scroll is cut short.
  const Case cases[] = {
      {"0", unscrolled, scene_length("LogoAscii").with_key},  // fades and hold in full, no scroll
      {std::to_string(logo + 150), unscrolled, scene_length("LogoAscii").with_key},
      {std::to_string(after_five), show.trace[after_five].screen, 0},
  };
  for (const Case& c : cases) {
    const auto run = run_capture({"--key-at-frame", c.key_frame});
    const auto frames = run.scene("LogoAscii");
    ASSERT_FALSE(frames.empty()) << c.key_frame;
    EXPECT_EQ(frames.back().screen, c.last_screen) << c.key_frame;
    if (c.frames) {
      EXPECT_EQ(frames.size(), c.frames) << c.key_frame;
    }
    EXPECT_EQ(run.scene("Presentacion").size(), scene_length("Presentacion").full) << "the loading screen reads no key";
  }
}

TEST_F(TextScenes, FakeCrashScreenAndItsPauses) {
  const DumpedFrame& f = dumps->dumped(fallo_last);
  // Rows 1 to 11 in order, so entry row - 1 belongs to a row. The blank entries are checked as
  // well, so nothing may be left there from before.
  const char* const rows[] = {
      "VA32 Abnormal program termination",
      "Exception 0dh: PROCESSOR MELTDOWN",
      "EAX : 00000002 EBX : 00243E1F ECX : 10234A60 EDX : 03256234",
      "ESI : 00027F12 EDI : 0000231F EBP : 01B14A6B ESP : 000512AA",
      "Crash address (unrelocated) = 1:0000001A",
      "",
      "C:\\>",
      "",
      "ummm...baH!... this not...  Lets GO! xD",
      "",
      "",
  };
  for (int row = 1; row <= 11; ++row) EXPECT_EQ(f.text_row(row), text_line(rows[row - 1])) << row;
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(f.bytes[(col - 1) * 2 + 1], 0x07) << "light grey on black";
  const auto frames = full_show().scene("Fallo");
  // The cursor waits at the start of row 12, just below the last row compared above.
  EXPECT_EQ(frames.back().cursor_col, 1);
  EXPECT_EQ(frames.back().cursor_row, 12);
  // The default text palette, whatever the diamond left.
  EXPECT_EQ(frames.front().palette, full_show().trace.front().palette);
  const double start = frames.front().ms - kFrameMs;
  // Four changes, the first 1900 ms into the scene and the others 500 ms apart.
  expect_shown_after(change_times(frames), {start + 1900, start + 2400, start + 2900, start + 3400});
}

TEST(TextScreens, StayInTextModeAndTheOpeningEndsOnTheSwitchToGraphics) {
  // The run with a key at the start is checked too, as cutting scenes short must not change the
  // video mode.
  const auto& keyed = testing_support::cached_capture({"--key-at-ms", "0"});
  for (const auto* run : {&full_show(), &keyed})
    for (const char* scene : {"Presentacion", "LogoAscii", "Fallo"})
      for (const auto& r : run->scene(scene)) EXPECT_EQ(r.mode, 3) << scene;
  // 12.5 s + 253 frames + 5250 ms.
  const auto& trace = full_show().trace;
  std::size_t k = 0;
  while (trace[k].mode == 3) ++k;
  EXPECT_EQ(trace[k].scene, "LaCona");
  // The 5250 ms are the logo's hold of 4000 and 25 scrolled lines of 50, and the 253 frames
  // include the 190 of its fades. One frame of tolerance allows for the wait for the next retrace.
  EXPECT_NEAR(trace[k].ms, 12500.0 + 253 * kFrameMs + 5250.0, kFrameMs);
}

}  // namespace
