// SPDX-License-Identifier: GPL-3.0-or-later
// What `cmake --install` puts on a machine, and the Debian package made of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::on_path;
using testing_support::run_program;

// A folder of its own under the system's temporary path, there as long as the object lives. The
// process id in the name keeps test programs running side by side apart; within one process the
// given name must do so, as "install" and "package" do here.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("varnok-" + name + "-" + std::to_string(::getpid()))) {
    // A folder left by an earlier process with the same id goes first, so no stale file can
    // satisfy a check. Removing a path that is not there is no error.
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
  // With -l man takes a file instead of searching for a page by name, and cat as the pager keeps
  // it from waiting for a key. The C locale keeps the dashes of "--name" plain ASCII, which the
  // option search needs.
  return run_program("/usr/bin/env",
                     {"LC_ALL=C", "MANWIDTH=100", "man", "--warnings", "-P", "cat", "-l", page.string()});
}

// Every "--name" in a text.
std::set<std::string> long_options(const std::string& text) {
  std::set<std::string> found;
  // Going on two characters later steps past the pair just found and ends the loop once no pair is
  // left.
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    // A bare "--" has no letters after it, and a rule such as "-----" has a third dash: neither is
    // an option. From "--until-frame=2" the name kept is "--until-frame", as the scan stops at
    // "=".
    if (end > at + 2 && text[at + 2] != '-') found.insert(text.substr(at, end - at));
  }
  return found;
}

// The packages a control field ("Depends: a (>= 1), b | c") names.
std::set<std::string> packages_of(const std::string& fields, const std::string& field) {
  std::set<std::string> packages;
  const std::size_t at = fields.find(field + ": ");
  if (at == std::string::npos) return packages;
  // The value runs from after "Depends: " to the end of its line: for "Depends: a (>= 1), b | c"
  // and a newline, 24 - 0 - 7 - 2 = 15 characters. Without a newline the count is huge and substr
  // stops at the end of the text.
  std::istringstream list(fields.substr(at + field.size() + 2, fields.find('\n', at) - at - field.size() - 2));
  for (std::string item; std::getline(list, item, ',');) {
    std::istringstream words(item);
    std::string name;
    // The first word alone drops the version and the alternatives, so the example above gives a
    // and b, not c. An item with no word adds nothing.
    if (words >> name) packages.insert(name);
  }
  return packages;
}

// The install is made once for the suite, and its tests only read or run what lies there, so they
// can run in any order.
class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir("install");
    // DESTDIR goes in front of the prefix: a file meant for /usr/bin lands in usr/bin under the
    // temporary folder, and the machine's own /usr is left alone.
    const auto result = run_program("/usr/bin/env", {"DESTDIR=" + root_->path().string(), VARNOK_CMAKE, "--install",
                                                     VARNOK_BUILD_DIR, "--prefix", "/usr"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
  }
  static void TearDownTestSuite() {
    // Deleting the object removes the installed tree when the suite ends, not when the program
    // exits.
    delete root_;
    root_ = nullptr;
  }
  // Needs the folder made by SetUpTestSuite, as it reads through root_.
  static fs::path installed(const std::string& file) { return root_->path() / "usr" / file; }

  static TempDir* root_;
};

TempDir* InstallTest::root_ = nullptr;

TEST_F(InstallTest, PutsBothProgramsPagesDesktopEntryAndIconInTheirPlaces) {
  for (const char* file : {"bin/varnok64k", "bin/varnok64k-capture", "share/man/man6/varnok64k.6.gz",
                           "share/man/man1/varnok64k-capture.1.gz", "share/applications/varnok64k.desktop",
                           "share/icons/hicolor/128x128/apps/varnok64k.png", "share/doc/varnok64k/copyright"})
    EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
  const auto perms = fs::status(installed("bin/varnok64k")).permissions();
  // The programs must be executable by users other than the owner and its group too.
  EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);
}

TEST_F(InstallTest, InstalledCaptureToolRunsTheShow) {
  const auto result = run_program(installed("bin/varnok64k-capture").string(), {"--trace", "-", "--until-frame", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Three lines for a limit of 2 fit frames 0, 1 and 2 at one line each: the last frame is
  // included.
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
      {"share/man/man6/varnok64k.6.gz", "varnok64k - ", "bin/varnok64k"},
      {"share/man/man1/varnok64k-capture.1.gz", "varnok64k-capture - ", "bin/varnok64k-capture"},
  };
  for (const Page& page : pages) {
    const auto shown = show_manual_page(installed(page.file));
    EXPECT_EQ(shown.status, 0) << page.file << shown.err;
    // A warning need not change the exit status, so the error text must be empty as well.
    EXPECT_EQ(shown.err, "") << page.file;
    EXPECT_NE(shown.out.find(page.name_line), std::string::npos) << shown.out;
    const auto help = run_program(installed(page.program).string(), {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    // This goes one way: each option of the help must be in the page, while one that only the page
    // names passes.
    for (const std::string& option : long_options(help.out))
      EXPECT_NE(shown.out.find(option), std::string::npos) << page.file << " lacks " << option;
  }
}

TEST(PackageTest, DebDependsOnTheLibrariesLoadedAndLintianFindsNoError) {
  TempDir dir("package");
  // The package is written to the temporary folder, so a .deb already in the build folder cannot
  // be taken for the new one.
  const auto made = run_program(
      VARNOK_CPACK, {"--config", std::string(VARNOK_BUILD_DIR) + "/CPackConfig.cmake", "-B", dir.path().string()});
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  // The package is found by its extension, so the test need not know its full name. The path stays
  // empty when there is none.
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << made.out;

  // Both fields are asked for in one call because dpkg-deb prints the field names only when given
  // more than one, and packages_of searches for the name.
  const auto fields = run_program("/usr/bin/env", {"dpkg-deb", "--field", deb.string(), "Depends", "Recommends"});
  ASSERT_EQ(fields.status, 0) << fields.err;
  const std::set<std::string> depends = packages_of(fields.out, "Depends");
  // Further dependencies are allowed here, while Recommends below must be ffmpeg and nothing else.
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "zlib1g"})
    EXPECT_TRUE(depends.count(package)) << package << " in " << fields.out;
  EXPECT_EQ(packages_of(fields.out, "Recommends"), std::set<std::string>{"ffmpeg"}) << fields.out;

  // The skip comes after the dependency checks, so those still count on a machine without lintian.
  if (!on_path("lintian")) GTEST_SKIP() << "lintian is not installed: scripts/install-deps --test installs it";
  const auto lint = run_program("/usr/bin/env", {"lintian", "--fail-on", "error", deb.string()});
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
}

}  // namespace
