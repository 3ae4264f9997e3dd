// SPDX-License-Identifier: GPL-3.0-or-later
// The command table: one row per command with a name of its own, a key on every screen that can
// do it and none a browser keeps for itself; what a held key, a capital, a stray key and the PC's
// keys do; and help lines that list every key.
#include "viewer/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "viewer/key_words.h"

namespace {

using viewer::Command;
using viewer::KeyAction;
using viewer::KeyUse;
using viewer::Screen;

// Checks the viewer's key table, the lookup from a pressed key to an action, and the help text
// against one another. The first test walks the table row by row, and the second feeds single key
// presses to the lookup. The last two check how key lists are spelled for people, then use that
// spelling to find each row's keys in the help. A table cell is a list of chords parted by spaces;
// the splitter here pushes the last chord before it returns at the terminator and drops empty
// ones, so an empty cell gives an empty vector.
std::vector<std::string> Chords(const char* list) {
  std::vector<std::string> out;
  std::string chord;
  for (const char* p = list;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!chord.empty()) out.push_back(chord);
      chord.clear();
      if (*p == '\0') return out;
    } else {
      chord += *p;
    }
  }
}

TEST(KeysTest, EveryCommandHasOneRowANameAndAKeyOnEveryScreenThatCanDoIt) {
  // Chords are compared as whole strings, so an entry matches only the exact spelling used in the
  // table's browser column.
  const std::set<std::string> browsers_keep = {"Ctrl+PageUp", "Ctrl+PageDown", "Ctrl+Q", "Ctrl+W", "Ctrl+T",
                                               "Ctrl+N",      "Ctrl+F",        "Ctrl+S", "Ctrl+K", "Ctrl+R",
                                               "F5",          "F12",           "Tab",    "Escape", "Ctrl+Tab"};
  // Holds std::string rather than const char*, so two rows with equal text clash even when their
  // pointers differ.
  std::set<std::string> names;
  std::set<Command> seen;
  for (const viewer::KeyRow& row : viewer::key_table()) {
    const char* name = viewer::words_of(row.command).name;
    EXPECT_TRUE(seen.insert(row.command).second) << name << ": a second row";
    EXPECT_TRUE(names.insert(name).second) << name << ": a name twice";
    EXPECT_EQ(viewer::command_named(name), row.command) << name;
    // Compares addresses, not contents: the lookup must hand back the table's own element, since a
    // copy would fail here.
    EXPECT_EQ(&viewer::row_of(row.command), &row) << name;
    for (const std::string& chord : Chords(row.browser))
      EXPECT_EQ(browsers_keep.count(chord), 0u) << chord << " is the browser's";
    // A page is closed with its tab and leaves the browser's fullscreen with Escape; a terminal
    // cannot make itself fullscreen.
    const bool browser_has = row.command != Command::Quit && row.command != Command::LeaveFullscreen;
    const bool terminal_has = row.command != Command::Fullscreen && row.command != Command::LeaveFullscreen;
    // A screen without a key is marked by an empty string, not a null pointer; each of these
    // checks reads the first character.
    EXPECT_NE(*row.window, '\0') << name;
    // Checked both ways: a missing key fails, and so does a key given to a command the screen
    // cannot do.
    EXPECT_EQ(*row.browser != '\0', browser_has) << name;
    EXPECT_EQ(*row.terminal != '\0', terminal_has) << name;
  }
  EXPECT_EQ(viewer::command_named("nothing"), std::nullopt);
}

TEST(KeysTest, HeldKeysRepeatOnlySeeksStepsAndSpeedsAndStrayKeysOnlySayWhatTheShowsKeyIs) {
  // One key press and the action expected of it. The four "x" rows take one unbound key through
  // both flags: a fresh press gives a hint, a held one nothing, and with the PC's keys on it goes
  // to the show, held or not.
  const struct {
    Screen screen;
    const char* key;
    viewer::Modifiers modifiers;
    bool held, pc_keys;
    KeyAction action;
  } cases[] = {
      {Screen::Window, "Right", {}, true, false, {KeyUse::Command, Command::ShortOn}},
      {Screen::Window, "]", {}, true, false, {KeyUse::Command, Command::Faster}},
      {Screen::Window, "Space", {}, true, false, {KeyUse::None}},
      {Screen::Window, "Enter", {}, true, false, {KeyUse::None}},
      {Screen::Browser, "F11", {}, true, false, {KeyUse::None}},                   // taken, not the browser's own
      {Screen::Window, "K", {}, false, false, {KeyUse::Command, Command::Pause}},  // Shift or Caps Lock
      {Screen::Window, "L", {}, false, false, {KeyUse::Command, Command::LoopShow}},
      {Screen::Terminal, "7", {}, false, false, {KeyUse::Command, Command::Percent, 7}},
      {Screen::Terminal, "q", {true, false}, false, false, {KeyUse::Command, Command::Quit}},  // Ctrl+Q
      {Screen::Window, "x", {}, false, false, {KeyUse::Hint}},
      {Screen::Window, "x", {}, true, false, {KeyUse::None}},
      {Screen::Window, "x", {}, false, true, {KeyUse::Show}},
      {Screen::Window, "x", {}, true, true, {KeyUse::Show}},  // a PC's key repeats
      {Screen::Terminal, "Escape", {}, false, true, {KeyUse::Show}},
      {Screen::Browser, "Escape", {}, false, true, {KeyUse::Host}},
      {Screen::Browser, "F5", {}, false, true, {KeyUse::Host}},
      {Screen::Browser, "Shift", {}, false, false, {KeyUse::Host}},         // a modifier alone
      {Screen::Browser, "f", {true, false}, false, false, {KeyUse::Host}},  // Find
      {Screen::Browser, "x", {}, false, true, {KeyUse::Show}},
      {Screen::Window, "", {}, false, true, {KeyUse::Host}},  // a modifier alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::key_action(c.screen, c.key, c.modifiers, c.held, c.pc_keys), c.action)
        << c.key << " ctrl " << c.modifiers.ctrl << " held " << c.held << " pc keys " << c.pc_keys;
}

TEST(KeysTest, KeysAreShownAsPeopleReadThem) {
  // A lower-case letter is shown as the capital printed on the keycap, without Shift.
  EXPECT_EQ(viewer::shown_keys("Space k Ctrl+Space"), "Space, K, Ctrl+Space");
  // A capital in the table means the shifted letter, so "L" must name Shift to stay distinct from
  // "l".
  EXPECT_EQ(viewer::shown_keys("L Escape ?"), "Shift+L, Esc, ?");
  // The run of ten digits is folded into its two ends.
  EXPECT_EQ(viewer::shown_keys("0 1 2 3 4 5 6 7 8 9"), "0 \u2026 9");
}

TEST(KeysTest, TheHelpListsEveryKeyOfItsScreen) {
  for (Screen screen : {Screen::Window, Screen::Browser, Screen::Terminal}) {
    // Each line ends in a newline, so the searches below cannot match text formed by the end of
    // one line and the start of the next.
    std::string help;
    for (const std::string& line : viewer::help_lines(screen)) help += line + "\n";
    // Rows are remembered by address, which works only while the key lines point into the same
    // table that is walked at the end.
    std::set<const viewer::KeyRow*> told;
    for (const viewer::KeyLine& line : viewer::key_lines(screen)) {
      EXPECT_NE(help.find(line.keys), std::string::npos) << line.keys;
      EXPECT_NE(help.find(line.description), std::string::npos) << line.description;
      for (const viewer::KeyRow* row : line.rows) {
        // A substring search, because one help line may gather the keys of several rows.
        EXPECT_NE(line.keys.find(viewer::shown_keys(viewer::keys_of(*row, screen))), std::string::npos)
            << viewer::words_of(row->command).name;
        told.insert(row);
      }
    }
    // A row with keys on this screen must have been told, and a row without any must not appear.
    for (const viewer::KeyRow& row : viewer::key_table())
      EXPECT_EQ(told.count(&row), *viewer::keys_of(row, screen) ? 1u : 0u) << viewer::words_of(row.command).name;
  }
}

}  // namespace
