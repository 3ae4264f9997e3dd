// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal player in a real terminal (a tmux pane): the text screen cell for cell as the
// capture tool has it, refusals in one line, the terminal as it was on every way out and while
// stopped, taken again when continued, and the closing line left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "display/display.h"
#include "tests/support/capture_run.h"
#include "tests/support/show_facts.h"
#include "tests/support/terminal_output.h"
#include "tests/support/tmux_pane.h"
#include "tests/support/x_screen.h"
#include "viewer/texts.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxPane;

// Leak checks are off: glib keeps its type system and caches for the life of the process.
const std::vector<std::string> kTrueColour = {"COLORTERM=truecolor", "TERM=tmux-256color",
                                              "LSAN_OPTIONS=detect_leaks=0"};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::array<int, 3> dac_rgb(const std::vector<int>& dac, int attribute) {
  const int e = display::kAttributeEntry[attribute & 0x0F] * 3;
  auto widen = [](int v) { return static_cast<int>(display::widen_dac(static_cast<std::uint8_t>(v))); };
  return {widen(dac[e]), widen(dac[e + 1]), widen(dac[e + 2])};
}

class TerminalPlayer : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::on_path("tmux")) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalPlayer, PausedTextSceneIsTheCaptureToolsScreen) {
  TmuxPane pane(80, 26, quoted(VARNOK_TERM_PLAYER) + " --start LogoAscii", kTrueColour);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for_text("LogoAscii")) << pane.text();
  pane.send_keys({"C-Space"});
  const std::string paused = "paused \u2014 frame ";
  // The frame on screen, as its line says; empty before the line shows.
  const auto paused_at = [&](const std::string& text) {
    const std::size_t at = text.find(paused);
    return at == std::string::npos ? std::string() : std::to_string(std::stoull(text.substr(at + paused.size())));
  };
  ASSERT_TRUE(pane.wait_for([&](const std::string& t) { return !paused_at(t).empty(); })) << pane.text();
  // A frame the show had made as the pause came still reaches the screen: the cells are taken once
  // the line says the same frame before and after them.
  std::string said = paused_at(pane.text());
  auto cells = pane.cells();
  for (int tries = 0; tries < 50 && paused_at(pane.text()) != said; ++tries) {
    said = paused_at(pane.text());
    cells = pane.cells();
  }
  const std::uint64_t frame = std::stoull(said);
  const auto run = testing_support::run_capture({}, std::to_string(frame));
  const auto& dumped = run.dumped(frame);
  ASSERT_EQ(dumped.mode, 3) << "frame " << frame << " is no text frame";

  ASSERT_GE(cells.size(), 25u);
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const std::uint8_t ch = dumped.ch(col, row);
      const int attribute = dumped.bytes[pc::text_offset(col, row) + 1];
      const auto& line = cells[row - 1];
      ASSERT_GE(line.size(), 80u) << "row " << row;
      const auto& cell = line[col - 1];
      const bool same = cell.glyph == display::cp437_utf8(ch) && cell.fg == dac_rgb(dumped.dac, attribute) &&
                        cell.bg == dac_rgb(dumped.dac, (attribute >> 4) & 7);
      if (!same && ++wrong <= 5)
        ADD_FAILURE() << "frame " << frame << " column " << col << " row " << row << ": '" << cell.glyph << "' "
                      << cell.fg[0] << "," << cell.fg[1] << "," << cell.fg[2] << " on " << cell.bg[0] << ","
                      << cell.bg[1] << "," << cell.bg[2];
    }
  }
  EXPECT_EQ(wrong, 0);
  // The terminal's own cursor stands on the text cursor's cell.
  const auto& record = run.trace.at(frame);
  EXPECT_EQ(pane.variable("cursor_flag"), "1");
  EXPECT_EQ(pane.variable("cursor_x"), std::to_string(record.cursor_col - 1));
  EXPECT_EQ(pane.variable("cursor_y"), std::to_string(record.cursor_row - 1));
  pane.send_keys({"C-q"});
}

// Paused, the line says the moment as the other hosts do, and the show's length after its time.
TEST_F(TerminalPlayer, PausedLineSaysTheMomentAndTheLength) {
  std::uint64_t frames = 0, lacona = 0;
  for (const auto& scene : testing_support::kSceneLengths) {
    if (std::string(scene.scene) == "LaCona") lacona = frames;
    frames += scene.full;
  }
  TmuxPane pane(100, 30, quoted(VARNOK_TERM_PLAYER) + " --start LaCona --paused", kTrueColour);
  const std::string line = viewer::frame_line(lacona, "LaCona", true) + " / " + viewer::time_text(frames - 1);
  EXPECT_TRUE(pane.wait_for_text(line)) << pane.text();
  pane.send_keys({"C-q"});
}

// The row of the pane's text that holds `what`; empty when none does.
std::string row_with(const std::string& text, const std::string& what) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return {};
  const std::size_t from = text.rfind('\n', at);
  const std::size_t to = text.find('\n', at);
  return text.substr(from == std::string::npos ? 0 : from + 1,
                     to == std::string::npos ? std::string::npos : to - from - 1);
}

// The show's key pressed here makes a run of its own, the scenes after it rushed: paused on its
// closing screen, the line says that run's scene and length, the capture tool's with
// --key-at-frame at the frame the key came, not those of the show without a key.
TEST_F(TerminalPlayer, AfterALiveKeyTheLineSaysTheRunsSceneAndLength) {
  std::vector<std::string> env = kTrueColour;
  env.push_back("VARNOK64K_STATS=1");
  TmuxPane pane(100, 30, quoted(VARNOK_TERM_PLAYER) + " --start FractalTirel; echo status $?; sleep 60", env);
  ASSERT_TRUE(pane.wait_for_text("FractalTirel")) << pane.text();
  pane.send_keys({"Enter"});
  // The closing console comes only once the run has ended: about 2.5 s with the key, 25 s without.
  ASSERT_TRUE(pane.wait_for_text("Thanks for watching")) << pane.text();
  pane.send_keys({"Space"});
  const std::string paused = "paused \u2014 frame ";
  const std::string keyless =
      " / " + viewer::time_text(testing_support::scene_start("main") + testing_support::scene_length("main").full - 1);
  std::string line;
  ASSERT_TRUE(pane.wait_for([&](const std::string& t) {
    line = row_with(t, paused);
    return !line.empty() && line.find(keyless) == std::string::npos;
  })) << pane.text();
  pane.send_keys({"q"});
  ASSERT_TRUE(pane.wait_for_text("status")) << pane.text();
  const std::string text = pane.text(), said = "the show's key at frame ";
  EXPECT_NE(text.find("status 0"), std::string::npos) << text;
  const std::size_t at = text.find(said);
  ASSERT_NE(at, std::string::npos) << text;
  const std::string key = std::to_string(std::stoull(text.substr(at + said.size())));
  const testing_support::TraceRecord& last = testing_support::cached_capture({"--key-at-frame", key}).trace.back();
  EXPECT_NE(line.find(", " + last.scene + ", "), std::string::npos) << line;
  EXPECT_NE(line.find(" / " + viewer::time_text(last.frame)), std::string::npos) << line;
}

// F12 that cannot save says why on the line, as the window player says it where it was started.
TEST_F(TerminalPlayer, ScreenshotNotSavedSaysWhy) {
  const fs::path dir = testing_support::make_temp_dir();
  fs::create_directory(dir / "gone");
  TmuxPane pane(100, 30, quoted(VARNOK_TERM_PLAYER) + " --paused --screenshots " + (dir / "gone").string(),
                kTrueColour);
  ASSERT_TRUE(pane.wait_for_text("paused")) << pane.text();
  fs::remove(dir / "gone");
  pane.send_keys({"F12"});
  EXPECT_TRUE(pane.wait_for([](const std::string& t) {
    const std::size_t at = t.find("screenshot not saved: ");
    return at != std::string::npos && t.find("varnok64k-", at) != std::string::npos;
  })) << pane.text();
  pane.send_keys({"C-q"});
}

// A shell line that runs the player with `args` between two saves of the terminal's settings in
// `dir`, then says its status and stays.
std::string between_saves(const fs::path& dir, const std::string& args) {
  return "stty -a > " + (dir / "before").string() + "; " + quoted(VARNOK_TERM_PLAYER) + args +
         "; echo status $?; stty -a > " + (dir / "after").string() + "; echo done; sleep 60";
}

// Once the player of between_saves has been ended: its status, the terminal's settings as before
// it, the normal screen back and the cursor shown.
void expect_restored(const TmuxPane& pane, const fs::path& dir, int status) {
  ASSERT_TRUE(pane.wait_for_text("done")) << pane.text();
  EXPECT_NE(pane.text().find("status " + std::to_string(status)), std::string::npos) << pane.text();
  EXPECT_EQ(testing_support::read_file((dir / "after").string()),
            testing_support::read_file((dir / "before").string()));
  EXPECT_EQ(pane.variable("alternate_on"), "0");
  EXPECT_EQ(pane.variable("cursor_flag"), "1");
}

// Space pauses the show as it plays (the bottom row says so and its frame holds); q quits with
// status 0 and the terminal as it was.
TEST_F(TerminalPlayer, SpacePausesAndQQuitsWithTheTerminalRestored) {
  const fs::path dir = testing_support::make_temp_dir();
  TmuxPane pane(100, 30, between_saves(dir, " --start LogoAscii"), kTrueColour);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for_text("LogoAscii")) << pane.text();
  pane.send_keys({"Space"});
  const std::string paused = "paused \u2014 frame ";
  ASSERT_TRUE(pane.wait_for_text(paused)) << pane.text();
  const auto frame_of = [&](const std::string& t) {
    const std::size_t at = t.find(paused);
    return at == std::string::npos ? std::string() : t.substr(at + paused.size(), t.find(',', at) - at - paused.size());
  };
  // The frame a pause came at may still reach the screen; then it holds.
  std::string held = frame_of(pane.text());
  for (int tries = 0; tries < 50 && frame_of(pane.text()) != held; ++tries) held = frame_of(pane.text());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(frame_of(pane.text()), held) << pane.text();
  pane.send_keys({"q"});
  expect_restored(pane, dir, 0);
  fs::remove_all(dir);
}

// Refused before any terminal is needed, in the words the capture tool uses, status 2.
TEST(TerminalPlayerCommandLine, RefusalsNameTheOptionInOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--bogus"}, "varnok64k-term: unknown option --bogus; see --help\n"},
      {{"stray"}, "varnok64k-term: unexpected argument 'stray'; see --help\n"},
      {{"--start"}, "varnok64k-term: --start: needs WHERE\n"},
      {{"--start", "fin", "--start", "fin"}, "varnok64k-term: --start: given twice\n"},
      {{"--max-rate", "999"},
       "varnok64k-term: --max-rate takes a number of bytes a second from 1000 to 1000000000, not '999'\n"},
      {{"--screenshots", "/nonexistent/folder"},
       "varnok64k-term: --screenshots: '/nonexistent/folder' is not a folder\n"},
      {{"--symbols", "blocks+nonsense"},
       "varnok64k-term: --symbols takes chafa's symbol selectors (block+space, ascii, half ...), not "
       "'blocks+nonsense'\n"},
  };
  for (const auto& c : cases) {
    const auto run = testing_support::run_program(VARNOK_TERM_PLAYER, c.args);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
}

// The help as the other programs': the program's name, not its path, and plain value names.
TEST(TerminalPlayerCommandLine, HelpAndVersionInTheProgramsWords) {
  const auto help = testing_support::run_program(VARNOK_TERM_PLAYER, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("\nUsage: varnok64k-term [OPTIONS]\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--screenshots DIR "), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find(":DIR"), std::string::npos) << help.out;
  for (const char* what : {"help", "version"}) {
    const auto full =
        testing_support::run_program("/bin/sh", {"-c", quoted(VARNOK_TERM_PLAYER) + " --" + what + " >/dev/full"});
    EXPECT_EQ(full.status, 3) << what;
    EXPECT_EQ(full.err, std::string("varnok64k-term: cannot write the ") + what + ": No space left on device\n");
  }
}

// The player's process id, a child of the pane's shell.
int player_pid(const TmuxPane& pane) {
  const std::string shell = pane.variable("pane_pid");
  const std::string children = testing_support::read_file("/proc/" + shell + "/task/" + shell + "/children");
  return children.empty() ? 0 : std::stoi(children);
}

TEST_F(TerminalPlayer, TerminalIsAsBeforeOnEveryWayOut) {
  struct Way {
    const char* name;
    std::function<void(const TmuxPane&)> end;
    int status;
  } ways[] = {
      {"Ctrl+C", [](const TmuxPane& p) { p.send_keys({"C-c"}); }, 0},
      {"SIGTERM", [](const TmuxPane& p) { kill(player_pid(p), SIGTERM); }, 0},
      {"SIGHUP", [](const TmuxPane& p) { kill(player_pid(p), SIGHUP); }, 4},
      // A fatal signal: the terminal is restored, then the player dies of it as it would have.
      {"SIGSEGV", [](const TmuxPane& p) { kill(player_pid(p), SIGSEGV); }, 128 + SIGSEGV},
  };
  const fs::path dir = testing_support::make_temp_dir();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    TmuxPane pane(100, 30, between_saves(dir, ""), kTrueColour);
    ASSERT_TRUE(pane.wait_for_text("Varnok 64K")) << pane.text();
    ASSERT_EQ(pane.variable("alternate_on"), "1");
    way.end(pane);
    ASSERT_NO_FATAL_FAILURE(expect_restored(pane, dir, way.status));
  }
  fs::remove_all(dir);
}

// Waits until the check passes, at most 10 s.
bool eventually(const std::function<bool()>& check) {
  for (int k = 0; k < 200; ++k) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return check();
}

// The pane's terminal reads lines and echoes them, as a shell leaves it.
bool cooked(const TmuxPane& pane) {
  const int fd = open(pane.variable("pane_tty").c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  const bool got = fd >= 0 && tcgetattr(fd, &t) == 0;
  if (fd >= 0) close(fd);
  return got && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

// Whether the process is stopped.
bool stopped(int pid) {
  const std::string stat = testing_support::read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'T';
}

// In a shell with job control, as a viewer has it: Ctrl+Z or SIGTSTP, and fg.
TEST_F(TerminalPlayer, StoppedItGivesTheTerminalBackAndAtFgTakesItAgain) {
  const fs::path dir = testing_support::make_temp_dir();
  const auto file = [&](const char* name) { return (dir / name).string(); };
  TmuxPane pane(100, 30, "PS1='ready> ' exec bash --norc --noprofile -i", kTrueColour);
  const auto typed = [&](const std::string& line) {
    pane.send_keys({"-l", line});
    pane.send_keys({"Enter"});
  };
  // A file the shell has written, once it has.
  const auto written = [&](const char* name) {
    EXPECT_TRUE(eventually([&] { return !testing_support::read_file(file(name)).empty(); })) << name;
    return testing_support::read_file(file(name));
  };
  ASSERT_TRUE(pane.wait_for_text("ready>")) << pane.text();
  typed("stty -a > " + file("before"));
  const std::string before = written("before");
  typed(quoted(VARNOK_TERM_PLAYER));
  ASSERT_TRUE(pane.wait_for_text("Varnok 64K")) << pane.text();
  const int pid = player_pid(pane);
  const struct {
    const char* name;
    std::function<void()> stop;
    const char* saved;
  } ways[] = {{"Ctrl+Z", [&] { pane.send_keys({"C-z"}); }, "stopped-by-key"},
              {"SIGTSTP", [&] { kill(pid, SIGTSTP); }, "stopped-by-signal"}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.stop();
    ASSERT_TRUE(eventually([&] { return stopped(pid); }));
    EXPECT_EQ(pane.variable("alternate_on"), "0");
    EXPECT_EQ(pane.variable("cursor_flag"), "1");
    typed("stty -a > " + file(way.saved));
    EXPECT_EQ(written(way.saved), before);
    typed("fg");
    EXPECT_TRUE(eventually([&] { return pane.variable("alternate_on") == "1" && !cooked(pane); }));
    // Drawn afresh on the cleared screen.
    EXPECT_TRUE(pane.wait_for_text("Varnok 64K")) << pane.text();
  }
  pane.send_keys({"C-q"});
  // Typed while the player still reads, the line would be its keys: the shell is typed to once
  // the player has gone.
  ASSERT_TRUE(eventually([&] { return player_pid(pane) == 0; }));
  typed("echo status $?");
  EXPECT_TRUE(pane.wait_for_text("status 0")) << pane.text();
  typed("stty -a > " + file("after"));
  EXPECT_EQ(written("after"), before);
  fs::remove_all(dir);
}

// Run as the pane's command, with no shell to continue it, a stop would be discarded: the player
// says so and plays on, and the next key is its own.
TEST_F(TerminalPlayer, StopWithoutJobControlIsSaidAndTheKeysGoOn) {
  TmuxPane pane(100, 30, quoted(VARNOK_TERM_PLAYER) + "; echo status $?; sleep 60", kTrueColour);
  ASSERT_TRUE(pane.wait_for_text("Varnok 64K")) << pane.text();
  pane.send_keys({"C-z"});
  ASSERT_TRUE(pane.wait_for_text("no job control")) << pane.text();
  EXPECT_EQ(pane.variable("alternate_on"), "1");
  pane.send_keys({"C-c"});
  ASSERT_TRUE(pane.wait_for_text("status 0")) << pane.text();
}

// The player's drawing in bytes the pane was sent: colours set, cursor moved to a cell, images.
bool holds_drawing(const std::string& bytes) {
  static const std::regex drawing("\x1b\\[[34]8;|\x1b\\[[0-9]+;[0-9]+H|\x1bP|\x1b_G");
  return std::regex_search(bytes, drawing);
}

// Stopped during a picture scene while frames go out, ten times: nothing of a frame reaches the
// shell's screen between leaving the alternate screen and taking it again at fg.
TEST_F(TerminalPlayer, StoppedNoFrameReachesTheShellsScreen) {
  const fs::path dir = testing_support::make_temp_dir();
  const std::string log = (dir / "log").string();
  TmuxPane pane(100, 30, "PS1='ready> ' exec bash --norc --noprofile -i", kTrueColour);
  ASSERT_TRUE(pane.wait_for_text("ready>")) << pane.text();
  pane.log_output(log);
  pane.send_keys({"-l", quoted(VARNOK_TERM_PLAYER) + " --start RotaSinus"});
  pane.send_keys({"Enter"});
  ASSERT_TRUE(eventually([&] { return pane.variable("alternate_on") == "1"; }));
  const int pid = player_pid(pane);
  // Frames go out: one has since the player last took the screen.
  const auto playing = [&] {
    const std::string bytes = testing_support::read_file(log);
    const std::size_t taken = bytes.rfind("\x1b[?1049h");
    return taken != std::string::npos && testing_support::frame_drawn(bytes, taken);
  };
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("stop " + std::to_string(k));
    ASSERT_TRUE(eventually(playing));
    pane.send_keys({"C-z"});
    ASSERT_TRUE(eventually([&] { return stopped(pid); }));
    // Room for a late frame to show on the shell's screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pane.send_keys({"-l", "fg"});
    pane.send_keys({"Enter"});
    ASSERT_TRUE(eventually([&] { return !stopped(pid) && pane.variable("alternate_on") == "1"; }));
  }
  ASSERT_TRUE(eventually(playing));
  pane.send_keys({"C-q"});
  ASSERT_TRUE(eventually([&] { return pane.variable("alternate_on") == "0"; }));
  // tmux's pipe writes the log as it goes: it is read once the last way back is in it.
  std::string bytes;
  EXPECT_TRUE(eventually([&] {
    bytes = testing_support::read_file(log);
    return testing_support::count_of(bytes, "\x1b[?1049l") >= 11;
  }));
  int normal_screens = 0;
  for (std::size_t at = bytes.find("\x1b[?1049l"); at != std::string::npos; at = bytes.find("\x1b[?1049l", at + 1)) {
    const std::size_t back = bytes.find("\x1b[?1049h", at);
    const std::string shell = bytes.substr(at + 8, back == std::string::npos ? std::string::npos : back - at - 8);
    EXPECT_FALSE(holds_drawing(shell)) << testing::PrintToString(shell.substr(0, 400));
    ++normal_screens;
  }
  EXPECT_EQ(normal_screens, 11);
  fs::remove_all(dir);
}

// A paste or a stuck key over a slow link: a flood of Escape bytes, then a sequence that never
// ends. The player goes on and quits as asked, the terminal as it was.
TEST_F(TerminalPlayer, FloodOfEscapesNeitherEndsNorBreaksIt) {
  const fs::path dir = testing_support::make_temp_dir();
  const std::string flood = (dir / "flood").string(), csi = (dir / "csi").string();
  std::string unfinished = "\x1b[";
  while (unfinished.size() < 3'000'000) unfinished += "1;";
  std::ofstream(flood) << std::string(200'000, '\x1b');
  std::ofstream(csi) << unfinished;
  TmuxPane pane(100, 30, between_saves(dir, " --paused --screenshots " + dir.string()), kTrueColour);
  ASSERT_TRUE(pane.wait_for_text("paused")) << pane.text();
  const int pid = player_pid(pane);
  pane.paste(flood);
  pane.paste(csi);
  // The player still answers: it saves a screenshot.
  pane.send_keys({"F12"});
  ASSERT_TRUE(pane.wait_for_text("saved varnok64k-", std::chrono::seconds(60))) << pane.text();
  EXPECT_EQ(player_pid(pane), pid);
  EXPECT_EQ(pane.variable("alternate_on"), "1");
  pane.send_keys({"C-q"});
  expect_restored(pane, dir, 0);
  fs::remove_all(dir);
}

TEST_F(TerminalPlayer, ClosingLineStaysInItsColours) {
  TmuxPane pane(100, 30, quoted(VARNOK_TERM_PLAYER) + " --start Apagado --quit-at-end; echo status $?; sleep 60",
                kTrueColour);
  ASSERT_TRUE(pane.wait_for_text("status")) << pane.text();
  const std::string text = pane.text();
  EXPECT_NE(text.find("status 0"), std::string::npos) << text;
  const auto& console = testing_support::cached_capture({"--console"}).out;
  ASSERT_FALSE(console.empty());
  std::istringstream lines(console);
  int coloured = 0;
  const auto cells = pane.cells();
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    EXPECT_NE(text.find(line), std::string::npos) << "'" << line << "' is not in\n" << text;
  }
  for (const auto& row : cells)
    for (const auto& cell : row) coloured += cell.glyph != " " && cell.fg[0] >= 0;
  EXPECT_GT(coloured, 0) << "the closing line has no colours";
  EXPECT_EQ(pane.variable("alternate_on"), "0");
}

}  // namespace
