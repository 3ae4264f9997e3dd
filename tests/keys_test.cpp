// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's key table: every command has a key on every screen that can do it, none a browser
// or terminal keeps for itself, keys map to their commands, and the help lists every key.
#include "viewer/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using viewer::Command;
using viewer::Screen;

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

TEST(KeysTest, EveryCommandHasAKeyOnEveryScreenAndNoneABrowserKeeps) {
  const std::set<std::string> browsers_keep = {"Ctrl+PageUp", "Ctrl+PageDown", "Ctrl+Q", "Ctrl+W", "Ctrl+T",  "Ctrl+N",
                                               "F5",          "F12",           "Tab",    "Escape", "Ctrl+Tab"};
  std::set<Command> window, browser, terminal;
  for (const viewer::KeyRow& row : viewer::key_table()) {
    if (*row.window) window.insert(row.command);
    if (*row.browser) browser.insert(row.command);
    if (*row.terminal) terminal.insert(row.command);
    for (const std::string& chord : Chords(row.browser))
      EXPECT_EQ(browsers_keep.count(chord), 0u) << chord << " is the browser's";
    // A laptop has no Pause key: pausing has another everywhere.
    for (const char* keys : {row.window, row.browser, row.terminal})
      if (row.command == Command::Pause && !row.paused_only) {
        EXPECT_NE(std::string(keys).find("Ctrl+Space"), std::string::npos);
      }
  }
  for (int c = 0; c <= static_cast<int>(Command::Quit); ++c) {
    const auto command = static_cast<Command>(c);
    EXPECT_EQ(window.count(command), 1u) << "window, command " << c;
    // A page is closed with its tab.
    EXPECT_EQ(browser.count(command), command == Command::Quit ? 0u : 1u) << "browser, command " << c;
    // A terminal cannot make itself fullscreen.
    if (command != Command::Fullscreen) {
      EXPECT_EQ(terminal.count(command), 1u) << "terminal, command " << c;
    }
  }
}

TEST(KeysTest, KeysMapToTheirCommandsAndTheRestAreTheShows) {
  const struct {
    Screen screen;
    const char* key;
    viewer::Modifiers modifiers;
    bool paused;
    std::optional<Command> command;
  } cases[] = {
      {Screen::Window, "Pause", {}, false, Command::Pause},
      {Screen::Terminal, "Space", {true, false}, false, Command::Pause},
      {Screen::Browser, "space", {true, false}, true, Command::Pause},
      {Screen::Window, "Space", {}, true, Command::Pause},
      {Screen::Window, "Space", {}, false, std::nullopt},  // the show's while it plays
      {Screen::Window, "Right", {}, true, Command::StepOn},
      {Screen::Window, "Right", {}, false, std::nullopt},
      {Screen::Terminal, ",", {}, true, Command::StepBack},
      {Screen::Window, "Right", {true, false}, false, Command::On},
      {Screen::Window, "PageDown", {true, false}, false, Command::NextScene},
      {Screen::Browser, "PageDown", {true, false}, false, std::nullopt},
      {Screen::Browser, "Down", {true, false}, false, Command::NextScene},
      {Screen::Window, "q", {true, false}, false, Command::Quit},
      {Screen::Browser, "Q", {true, false}, false, std::nullopt},
      {Screen::Window, "Q", {}, false, std::nullopt},
      {Screen::Window, "Enter", {false, true}, false, Command::Fullscreen},
      {Screen::Window, "Enter", {}, false, std::nullopt},
      {Screen::Browser, "F2", {}, false, Command::Screenshot},
      {Screen::Window, "F12", {}, false, Command::Screenshot},
      {Screen::Window, "F12", {true, false}, false, std::nullopt},
      {Screen::Terminal, "F1", {}, false, Command::Help},
      {Screen::Window, "A", {}, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::command_for(c.screen, c.key, c.modifiers, c.paused), c.command)
        << c.key << " ctrl " << c.modifiers.ctrl << " alt " << c.modifiers.alt << " paused " << c.paused;
}

TEST(KeysTest, TheHelpListsEveryKeyOfItsScreen) {
  for (Screen screen : {Screen::Window, Screen::Browser, Screen::Terminal}) {
    std::string help;
    for (const std::string& line : viewer::help_lines(screen)) help += line + "\n";
    for (const viewer::KeyRow& row : viewer::key_table()) {
      const char* keys = screen == Screen::Window ? row.window : screen == Screen::Browser ? row.browser : row.terminal;
      for (const std::string& chord : Chords(keys)) EXPECT_NE(help.find(chord), std::string::npos) << chord;
      if (*keys) {
        EXPECT_NE(help.find(row.description), std::string::npos) << row.description;
      }
    }
  }
}

}  // namespace
