// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal player on a pseudo-terminal of the test's own, every byte it writes seen: keys
// typed while it asks the terminal reach it, and the way back reaches a terminal read slowly
// whatever is typed while it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/pty_program.h"
#include "tests/support/terminal_output.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyProgram;

const std::vector<std::string> kXterm = {"TERM=xterm-256color", "LANG=C.UTF-8", "LSAN_OPTIONS=detect_leaks=0"};

bool has(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// The terminal was left as it was found: the alternate screen left and the cursor shown, after
// the last frame's bytes.
void expect_left(const std::string& out) {
  const std::size_t last_entry = out.rfind("\x1b[?1049h");
  ASSERT_NE(last_entry, std::string::npos);
  const std::size_t left = out.rfind("\x1b[?1049l");
  EXPECT_TRUE(left != std::string::npos && left > last_entry) << "the alternate screen is still on";
  const std::size_t hidden = out.rfind("\x1b[?25l"), shown = out.rfind("\x1b[?25h");
  EXPECT_TRUE(shown != std::string::npos && shown > hidden) << "the cursor is still hidden";
}

// A terminal that takes its time: the player's query is answered late, and a key comes first.
TEST(TerminalPlayerPty, KeyTypedWhileTheTerminalIsAskedReachesThePlayer) {
  PtyProgram player(VARNOK_TERM_PLAYER, {}, kXterm);
  ASSERT_TRUE(player.read_until([](const std::string& out) { return has(out, "\x1b[c"); }));
  player.type("\x03");
  std::this_thread::sleep_for(100ms);
  player.type("\x1b[?62c");
  // Ctrl+C ends the show; the way back asks whether the terminal has read all.
  ASSERT_TRUE(player.read_until([](const std::string& out) { return has(out, "\x1b[5n"); }, 10s)) << "still playing";
  player.type("\x1b[0n");
  EXPECT_EQ(player.finish(), 0);
  expect_left(player.output());
}

// Ctrl+Q, then Ctrl+C as the way back goes (^C^C on a slow link): the way back is never thrown away.
TEST(TerminalPlayerPty, WayBackReachesASlowTerminalWhateverIsTyped) {
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    PtyProgram player(VARNOK_TERM_PLAYER, {"--start", "RotaSinus", "--graphics", "sixels"}, kXterm);
    ASSERT_TRUE(player.read_until([](const std::string& out) { return has(out, "\x1b[c"); }));
    player.type("\x1b[?62;4c");
    // A few sixel frames on screen, the terminal reading 20 kB/s from then on.
    ASSERT_TRUE(player.read_until([](const std::string& out) { return out.size() > 200'000; }));
    player.type("\x11");
    player.read_for(50ms, 1000);
    player.type("\x03");
    // A terminal answers the status query once it has read all before it.
    bool answered = false;
    for (int k = 0; k < 2000 && !player.ended(); ++k) {
      player.read_for(50ms, 1000);
      if (!answered && has(player.output(), "\x1b[5n")) {
        answered = true;
        player.type("\x1b[0n");
      }
    }
    EXPECT_EQ(player.finish(), 0);
    expect_left(player.output());
  }
}

// The SGR parameters that set a colour, in all the player wrote.
std::vector<std::string> colour_codes(const std::string& out) {
  static const std::regex sgr("\x1b\\[([0-9;:]*)m");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator(); ++it) {
    std::stringstream params((*it)[1].str());
    for (std::string p; std::getline(params, p, ';');)
      if (!p.empty() && p != "0" && p != "5" && p != "7") found.push_back((*it)[0].str());
  }
  return found;
}

std::size_t bytes_above_ascii(const std::string& out) {
  return static_cast<std::size_t>(std::count_if(out.begin(), out.end(), [](char c) { return c & 0x80; }));
}

// What the player writes in a text scene and a picture scene, each up to its first frame (the
// way out waits until all of it is written), and up to its closing line.
std::string played(const std::vector<std::string>& env, const std::vector<std::string>& args = {}) {
  std::string all;
  for (const char* start : {"LogoAscii", "RotaSinus"}) {
    std::vector<std::string> with = args;
    with.insert(with.end(), {"--start", start});
    PtyProgram player(VARNOK_TERM_PLAYER, with, env);
    EXPECT_TRUE(player.read_until([](const std::string& out) { return testing_support::frame_drawn(out); }))
        << "no frame of " << start << " drawn";
    player.type("\x11");
    EXPECT_EQ(player.finish(), 0) << start;
    all += player.output();
  }
  std::vector<std::string> with = args;
  with.insert(with.end(), {"--start", "Apagado", "--quit-at-end"});
  PtyProgram closing(VARNOK_TERM_PLAYER, with, env);
  EXPECT_EQ(closing.finish(), 0);
  EXPECT_TRUE(testing_support::frame_drawn(closing.output())) << "no frame of Apagado drawn";
  const std::size_t left = closing.output().rfind("\x1b[?1049l");
  EXPECT_TRUE(left != std::string::npos && closing.output().find("Varnok 64K", left) != std::string::npos)
      << "no closing line";
  return all + closing.output();
}

TEST(TerminalPlayerPty, NoColourMeansNoColourCodes) {
  const std::string out = played({"TERM=xterm-256color", "LANG=C.UTF-8", "NO_COLOR=1", "LSAN_OPTIONS=detect_leaks=0"},
                                 {"--graphics", "symbols"});
  EXPECT_EQ(colour_codes(out), std::vector<std::string>{});
  EXPECT_GT(bytes_above_ascii(out), 0u) << "UTF-8 symbols were expected";
}

TEST(TerminalPlayerPty, LocaleNotUtf8MeansAsciiAlone) {
  const std::string out =
      played({"TERM=xterm-256color", "LANG=C", "LSAN_OPTIONS=detect_leaks=0"}, {"--graphics", "symbols"});
  EXPECT_EQ(bytes_above_ascii(out), 0u);
  EXPECT_FALSE(colour_codes(out).empty());
}

// The image bytes of the one frame a paused player shows at `frame`, the picture 640x480 (80x30
// cells of 8x16), sent as `term` makes the player send it.
std::string image_of_frame(const std::string& term, const std::string& graphics, int frame) {
  PtyProgram player(VARNOK_TERM_PLAYER, {"--start", std::to_string(frame), "--paused", "--graphics", graphics},
                    {"TERM=" + term, "LANG=C.UTF-8", "LSAN_OPTIONS=detect_leaks=0"}, 100, 31);
  const char* begin = graphics == "kitty" ? "\x1b_Ga=T" : "\x1bP0;1;0q";
  EXPECT_TRUE(player.read_until([&](const std::string& out) {
    const std::size_t at = out.find(begin);
    return at != std::string::npos && out.find(graphics == "kitty" ? "\x1b_Ga=d" : "\x1b\\", at) != std::string::npos;
  }));
  player.type("\x11");
  player.finish();
  const std::string& out = player.output();
  const std::size_t at = out.find(begin);
  const std::size_t end = out.find(graphics == "kitty" ? "\x1b_Ga=d" : "\x1b\\", at);
  return at == std::string::npos || end == std::string::npos ? "" : out.substr(at, end - at);
}

// kitty is sent the show's own pixels as a PNG: never more bytes than the sixels of the frame.
TEST(TerminalPlayerPty, KittyFrameIsNoLargerThanTheSixelFrame) {
  for (const int frame : {4500, 7000, 8000}) {
    SCOPED_TRACE(frame);
    const std::string sixels = image_of_frame("xterm-256color", "sixels", frame);
    const std::string kitty = image_of_frame("xterm-kitty", "kitty", frame);
    ASSERT_FALSE(sixels.empty());
    ASSERT_FALSE(kitty.empty());
    EXPECT_NE(sixels.find("\"1;1;640;480"), std::string::npos) << sixels.substr(0, 30);
    EXPECT_LE(kitty.size(), sixels.size());
  }
}

// What VARNOK64K_STATS says of 5 s of a picture scene from its first frame on: the frames sent,
// the bytes, and the seconds of wall clock from the first frame to the quit.
struct Sent {
  int frames = 0;
  double bytes = 0, seconds = 0;
};

Sent sent_in_five_seconds(const std::vector<std::string>& args) {
  std::vector<std::string> with = {"--start", "PlasmaDuVo", "--graphics", "symbols"};
  with.insert(with.end(), args.begin(), args.end());
  PtyProgram player(VARNOK_TERM_PLAYER, with,
                    {"TERM=xterm-256color", "LANG=C.UTF-8", "VARNOK64K_STATS=1", "LSAN_OPTIONS=detect_leaks=0"});
  // The seek to the scene takes its time first, the more so under load.
  EXPECT_TRUE(player.read_until([](const std::string& out) { return testing_support::frame_drawn(out); }));
  player.read_for(5s);
  player.type("\x11");
  EXPECT_EQ(player.finish(), 0);
  static const std::regex stats(" in ([0-9.]+) s of wall clock .*; ([0-9]+) frames sent, ([0-9]+) bytes");
  std::smatch m;
  if (!std::regex_search(player.output(), m, stats)) {
    ADD_FAILURE() << "no stats";
    return {};
  }
  return {std::stoi(m[2]), std::stod(m[3]), std::stod(m[1])};
}

// --max-rate: on average no more bytes a second than it says, frames still going.
TEST(TerminalPlayerPty, MaxRateBoundsTheBytesASecond) {
  const Sent free = sent_in_five_seconds({});
  ASSERT_GT(free.frames, 4);
  const double rate = free.bytes / free.seconds / 4, frame = free.bytes / free.frames;
  const Sent bounded = sent_in_five_seconds({"--max-rate", std::to_string(static_cast<int>(rate))});
  // The first frame goes at once, and each after it once the bytes before have had their time.
  EXPECT_LE(bounded.bytes, rate * bounded.seconds + 2 * frame);
  EXPECT_GE(bounded.frames, 2);
  EXPECT_LT(bounded.frames, free.frames);
}

// TERM unset or dumb: refused in one line; unknown: played with 16 colours, in one line's words.
// The build's capture tool is on no PATH: the line names it by its path.
TEST(TerminalPlayerPty, TermThatCannotPlayIsRefusedAndOneUnknownIsPlain) {
  const std::string capture = VARNOK_CAPTURE;
  const struct {
    std::vector<std::string> env;
    int status;
    std::string line;
  } cases[] = {
      {{"TERM=dumb"},
       2,
       "varnok64k-term: TERM=dumb can neither move the cursor nor colour; " + capture +
           " renders the show to files\r\n"},
      {{},
       2,
       "varnok64k-term: TERM is not set, so the terminal is unknown; set it (TERM=xterm-256color, say), or let " +
           capture + " render the show to files\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> env = c.env;
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    PtyProgram player(VARNOK_TERM_PLAYER, {}, env);
    EXPECT_EQ(player.finish(), c.status);
    EXPECT_EQ(player.output(), c.line);
  }
  PtyProgram player(VARNOK_TERM_PLAYER, {"--start", "RotaSinus"},
                    {"TERM=varnok-unknown", "LANG=C.UTF-8", "LSAN_OPTIONS=detect_leaks=0"});
  player.read_for(1500ms);
  // Seeking to the scene first may take longer than that under load: a frame is waited for.
  EXPECT_TRUE(player.read_until([](const std::string& out) { return has(out, "\x1b[0;3"); })) << "no colours of the 16";
  player.type("\x11");
  EXPECT_EQ(player.finish(), 0);
  const std::string out = player.output();
  EXPECT_EQ(out.rfind("varnok64k-term: TERM=varnok-unknown is unknown here: taken as a plain VT100-style terminal with "
                      "16 colours and symbols (--colours and --graphics choose otherwise)\r\n",
                      0),
            0u)
      << out.substr(0, 200);
  for (const char* rich : {"\x1b[0;38;2;", "\x1b[0;38;5;", "\x1bP", "\x1b_G"}) EXPECT_FALSE(has(out, rich)) << rich;
  EXPECT_TRUE(has(out, "\x1b[0;3")) << "no colours of the 16";
}

}  // namespace
