// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal player on a pseudo-terminal of the test's own, every byte it writes seen: keys
// typed while it asks the terminal reach it, and the way back reaches a terminal read slowly
// whatever is typed while it goes.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/pty_program.h"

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
  // Ctrl+C ends the show.
  EXPECT_EQ(player.finish(10s), 0) << "still playing";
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
    for (int k = 0; k < 1000 && player.finish(0ms) < 0; ++k) player.read_for(50ms, 1000);
    EXPECT_EQ(player.finish(), 0);
    expect_left(player.output());
  }
}

}  // namespace
