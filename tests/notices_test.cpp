// SPDX-License-Identifier: GPL-3.0-or-later
// The notices wherever the show is offered: both licences, the flash warning with its switch,
// and every program named where the package describes itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::run_program;

// The path hangs on VARNOK_SOURCE_DIR, so the tests read the source tree's own files whatever
// folder they are started from.
std::string source_file(const std::string& name) { return read_file(fs::path(VARNOK_SOURCE_DIR) / name); }

TEST(Notices, EveryVersionNamesBothLicences) {
  std::vector<std::pair<std::string, std::string>> programs = {{"varnok64k", VARNOK_PLAYER},
                                                               {"varnok64k-capture", VARNOK_CAPTURE}};
#ifdef VARNOK_TERM_PLAYER
  // The terminal player joins the list when the build defines its path; without it the other two
  // are still checked.
  programs.emplace_back("varnok64k-term", VARNOK_TERM_PLAYER);
#endif
  for (const auto& [name, path] : programs) {
    const auto shown = run_program(path, {"--version"});
    EXPECT_EQ(shown.status, 0) << name << shown.err;
    // A backward search from position 0 can match only at the start, so this is a prefix test: the
    // first line is the name, a space and the version, with nothing after them.
    EXPECT_EQ(shown.out.rfind(name + " " VARNOK_VERSION "\n", 0), 0u) << shown.out;
    for (const char* words : {"GPL-3.0-or-later", "LGPL-3.0-only", "2026-2027"})
      EXPECT_NE(shown.out.find(words), std::string::npos) << name << " lacks " << words << ":\n" << shown.out;
  }
}

TEST(Notices, TheFlashWarningAndItsSwitchWhereverTheShowIsOffered) {
  struct Place {
    const char* file;
    std::vector<std::string> words;
  };
  // The manual pages write a hyphen as \- and the search is byte for byte, so these strings carry
  // the backslashes, doubled for C++.
  const std::string gentle_in_man = "\\-\\-gentle\\-flashes", flashes_in_man = "45 one\\-frame full\\-screen flashes";
  const Place places[] = {
      {"README.md", {"45 one-frame full-screen flashes, ten in its worst second", "`--gentle-flashes`"}},
      {"packaging/varnok64k.6", {".SH WARNING", flashes_in_man, "ten of them in its worst second", gentle_in_man}},
      {"packaging/varnok64k-term.6", {".SH WARNING", flashes_in_man, gentle_in_man}},
      {"packaging/varnok64k-capture.6", {".SH WARNING", flashes_in_man, gentle_in_man}},
      {"packaging/varnok64k.metainfo.xml.in",
       {"45 one-frame full-screen flashes, ten in its worst second", "--gentle-flashes"}},
      {"debian/control", {"45 one-frame full-screen flashes, ten in its worst second", "--gentle-flashes"}},
  };
  for (const Place& place : places) {
    const std::string text = source_file(place.file);
    // A phrase has to stand unbroken in the file: rewrapping a paragraph so that a line ends
    // inside it fails the test.
    for (const std::string& words : place.words)
      EXPECT_NE(text.find(words), std::string::npos) << place.file << " lacks " << words;
  }
  // The desktop entry's comment is what a menu shows beside the name.
  const std::string desktop = source_file("packaging/varnok64k.desktop");
  const std::size_t comment = desktop.find("\nComment=");
  ASSERT_NE(comment, std::string::npos);
  // The search for the line's end starts one past the newline just matched; from `comment` itself
  // it would find that same newline and leave the line empty.
  const std::string line = desktop.substr(comment, desktop.find('\n', comment + 1) - comment);
  EXPECT_NE(line.find("flashes"), std::string::npos) << line;
  EXPECT_NE(line.find("--gentle-flashes"), std::string::npos) << line;
}

// The two set-up commands stay the README's opening, then comes the warning.
TEST(Notices, ReadmeOpensWithItsTwoCommandsThenTheWarning) {
  const std::string readme = source_file("README.md");
  const std::string opening = "# Varnok 64K\n\n```sh\n";
  ASSERT_EQ(readme.rfind(opening, 0), 0u) << readme.substr(0, 200);
  const std::size_t end = readme.find("```\n", opening.size());
  ASSERT_NE(end, std::string::npos);
  const std::string commands = readme.substr(opening.size(), end - opening.size());
  EXPECT_EQ(std::count(commands.begin(), commands.end(), '\n'), 2) << commands;
  // The second command starts after the first newline. Were there none, npos + 1 would wrap to 0,
  // still a valid place for compare.
  const std::size_t second = commands.find('\n') + 1;
  for (auto [at, script] : {std::pair{std::size_t{0}, "scripts/play"}, std::pair{second, "scripts/test"}}) {
    // The space is compared too, so a longer script name such as scripts/player does not pass for
    // scripts/play.
    EXPECT_EQ(commands.compare(at, std::string(script).size() + 1, std::string(script) + " "), 0) << commands;
    EXPECT_EQ(::access((fs::path(VARNOK_SOURCE_DIR) / script).c_str(), X_OK), 0) << script;
  }
  const std::string warning = "\n**Flash warning:**";
  // end + 4 steps over the closing fence and its newline; the warning's own first newline is then
  // the blank line between them.
  EXPECT_EQ(readme.compare(end + 4, warning.size(), warning), 0) << readme.substr(end, 100);
}

TEST(Notices, LicencesCopyrightAndEveryProgramNamed) {
  // Title and version are matched across the line break, centring included. The Lesser licence's
  // text put here would fail, for its title has a word in between.
  EXPECT_NE(source_file("LICENSE").find("GNU GENERAL PUBLIC LICENSE\n                       Version 3"),
            std::string::npos);
  EXPECT_NE(source_file("LICENSE.LGPL-3").find("GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3"),
            std::string::npos);
  const std::string readme = source_file("README.md");
  for (const char* words : {"GPL-3.0-or-later", "LGPL-3.0-only", "LICENSE.LGPL-3"})
    EXPECT_NE(readme.find(words), std::string::npos) << "README lacks " << words;
  for (const char* page : {"packaging/varnok64k.6", "packaging/varnok64k-term.6", "packaging/varnok64k-capture.6"}) {
    const std::string text = source_file(page);
    for (const char* words : {".SH COPYRIGHT", "GPL\\-3.0\\-or\\-later", "LGPL\\-3.0\\-only"})
      EXPECT_NE(text.find(words), std::string::npos) << page << " lacks " << words;
  }
  const std::string copyright = source_file("debian/copyright");
  for (const char* words : {"2026-2027", "vgasrc/stdvgamodes.c", "vgasrc/vgafonts.c", "version 1.16.2-1",
                            "varnok64k-term", "varnok64k-capture"})
    EXPECT_NE(copyright.find(words), std::string::npos) << "debian/copyright lacks " << words;
  const std::string changelog = source_file("debian/changelog");
  // A Debian changelog has its newest entry first and closes each with a line that starts with "
  // -- ", so cutting at the first of these keeps the latest entry alone.
  EXPECT_NE(changelog.substr(0, changelog.find("\n -- ")).find("varnok64k-term"), std::string::npos)
      << "the latest changelog entry leaves out the terminal player";
  const std::string metainfo = source_file("packaging/varnok64k.metainfo.xml.in");
  // The comma matters: the bare name begins the other two, so without it naming either of those
  // would count as naming the player.
  for (const char* program : {"varnok64k,", "varnok64k-term", "varnok64k-capture"})
    EXPECT_NE(metainfo.find(program), std::string::npos) << "the metainfo's description lacks " << program;
}

}  // namespace
