// SPDX-License-Identifier: GPL-3.0-or-later
// What `cmake --install` puts on a machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::on_path;
using testing_support::run_program;

// Installs the built tree once into a scratch root and checks what landed there: the files and
// their permissions, the metainfo, the capture tool and the manual pages. The fixture creates the
// root and runs the install before its first test, and deletes the root after its last. The tests
// share that tree through a static pointer and only read it, so their order does not matter. This
// class owns the scratch directory, from its constructor to its destructor.
class TempDir {
 public:
  // The process id keeps test processes running at the same time apart: process 1234 asking for
  // "install" gets "varnok-install-1234".
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("varnok-" + name + "-" + std::to_string(::getpid()))) {
    // A killed process may have left a directory under the same id; its old files would make a
    // missing install look complete.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A manual page as man shows it, in plain ASCII; warnings from the formatter land in err.
testing_support::CaptureResult show_manual_page(const fs::path& page) {
  // The fixed width and the plain cat pager keep the result independent of the terminal. The C
  // locale matters to the option search, which looks for ASCII hyphens.
  return run_program("/usr/bin/env",
                     {"LC_ALL=C", "MANWIDTH=100", "man", "--warnings", "-P", "cat", "-l", page.string()});
}

// Every "--name" in a text.
std::set<std::string> long_options(const std::string& text) {
  std::set<std::string> found;
  // In "--key-at-ms N" the name starts at 0 and its end stops at the space, at 11, so
  // "--key-at-ms" is kept. The search resumes just past the two hyphens.
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    // Drops a bare "--" and a ruled line of hyphens. The length test comes first, so the character
    // after the hyphens is read only when there is one.
    if (end > at + 2 && text[at + 2] != '-') found.insert(text.substr(at, end - at));
  }
  return found;
}

class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir("install");
    // DESTDIR is put in front of the prefix, so files land under the scratch root's usr directory
    // and not in the machine's own /usr.
    const auto result = run_program("/usr/bin/env", {"DESTDIR=" + root_->path().string(), VARNOK_CMAKE, "--install",
                                                     VARNOK_BUILD_DIR, "--prefix", "/usr", "--strip"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
  }
  static void TearDownTestSuite() {
    // Deleting the object runs its destructor, which removes the installed tree from disk.
    delete root_;
    root_ = nullptr;
  }
  // The name must be relative to the prefix: joining a path with a leading slash would discard the
  // root and point at the real file system.
  static fs::path installed(const std::string& file) { return root_->path() / "usr" / file; }

  static TempDir* root_;
};

TempDir* InstallTest::root_ = nullptr;

TEST_F(InstallTest, PutsBothProgramsPagesDesktopEntryMetainfoAndIconsInTheirPlaces) {
  for (const char* file :
       {"games/varnok64k", "games/varnok64k-capture", "games/varnok64k-term", "share/man/man6/varnok64k.6.gz",
        "share/man/man6/varnok64k-capture.6.gz", "share/man/man6/varnok64k-term.6.gz",
        "share/applications/varnok64k.desktop", "share/metainfo/org.example.varnok64k.metainfo.xml",
        "share/doc/varnok64k/copyright", "share/doc/varnok64k/changelog.gz", "share/doc/varnok64k/README.md",
        "share/doc/varnok64k/docs/player.md", "share/doc/varnok64k/docs/terminal.md"})
    EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
  EXPECT_TRUE(fs::is_regular_file(installed("share/icons/hicolor/scalable/apps/varnok64k.svg")));
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
    EXPECT_TRUE(fs::is_regular_file(installed("share/icons/hicolor/" + std::string(size) + "/apps/varnok64k.png")))
        << size;
  // Looks at the execute bit for others, as the player need be neither the file's owner nor in its
  // group.
  const auto perms = fs::status(installed("games/varnok64k")).permissions();
  EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);
}

TEST_F(InstallTest, MetainfoIsValid) {
  if (!on_path("appstreamcli"))
    GTEST_SKIP() << "appstreamcli is not installed: scripts/install-deps --test installs it";
  const auto result =
      run_program("/usr/bin/env", {"appstreamcli", "validate", "--no-net", "--pedantic", "--no-color",
                                   installed("share/metainfo/org.example.varnok64k.metainfo.xml").string()});
  // The exit status can be zero while lesser findings are still printed, hence the search of the
  // output that follows.
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  // Not even a note.
  for (const char* kind : {"E: ", "W: ", "I: ", "P: "})
    EXPECT_EQ(result.out.find(kind), std::string::npos) << result.out;
}

TEST_F(InstallTest, InstalledCaptureToolRunsTheShow) {
  const auto result =
      run_program(installed("games/varnok64k-capture").string(), {"--trace", "-", "--until-frame", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Frames count from 0 and the last one asked for is included, so "2" gives frames 0, 1 and 2,
  // one line each.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 3) << result.out;
  EXPECT_NE(result.out.find("\"scene\":\"Presentacion\""), std::string::npos) << result.out;
}

TEST_F(InstallTest, ManualPagesFormatCleanlyAndListEveryOptionOfTheHelp) {
  if (!on_path("man")) GTEST_SKIP() << "man is not installed: scripts/install-deps --test installs man-db";
  struct Page {
    const char* file;
    const char* name_line;
    const char* program;  // whose --help lists the options
  };
  const Page pages[] = {
      {"share/man/man6/varnok64k.6.gz", "varnok64k - ", "games/varnok64k"},
      {"share/man/man6/varnok64k-capture.6.gz", "varnok64k-capture - ", "games/varnok64k-capture"},
      {"share/man/man6/varnok64k-term.6.gz", "varnok64k-term - ", "games/varnok64k-term"},
  };
  for (const Page& page : pages) {
    const auto shown = show_manual_page(installed(page.file));
    EXPECT_EQ(shown.status, 0) << page.file << shown.err;
    // Formatter warnings need not change the exit status, so standard error must be empty as well.
    EXPECT_EQ(shown.err, "") << page.file;
    EXPECT_NE(shown.out.find(page.name_line), std::string::npos) << shown.out;
    const auto help = run_program(installed(page.program).string(), {"--help"});
    // Stops the test here, because a failed --help could yield no options and the loop below would
    // then pass without checking anything.
    ASSERT_EQ(help.status, 0) << help.err;
    // Checked one way only: the page must name each long option of the help, but may name more.
    for (const std::string& option : long_options(help.out))
      EXPECT_NE(shown.out.find(option), std::string::npos) << page.file << " lacks " << option;
  }
}

}  // namespace
