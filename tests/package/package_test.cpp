// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian packages dpkg-buildpackage makes of the tree: fields, lintian, the same bytes from
// two builders, modes and times, and the autopkgtest scripts on the unpacked package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/capture_run.h"
#include "tests/support/install_doc.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::install_doc_row;
using testing_support::on_path;
using testing_support::run_program;

// A new empty folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir() : path_(testing_support::make_temp_dir()) {}
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The packages a control field ("Depends: a (>= 1), b | c") names.
std::set<std::string> packages_of(const std::string& fields, const std::string& field) {
  std::set<std::string> packages;
  const std::size_t at = fields.find(field + ": ");
  if (at == std::string::npos) return packages;
  // For "Depends: a, b" the list starts at 9 and the newline stands at 13, so the length is 13 - 0
  // - 7 - 2 = 4. On a last line without a newline, npos makes the length more than what is left,
  // and substr stops at the end.
  std::istringstream list(fields.substr(at + field.size() + 2, fields.find('\n', at) - at - field.size() - 2));
  for (std::string item; std::getline(list, item, ',');) {
    std::istringstream words(item);
    std::string name;
    // Reading one word skips the space after the comma and stops before a version or a bar: of "b
    // | c" just b is kept.
    if (words >> name) packages.insert(name);
  }
  return packages;
}

// Unpacks a .deb into a folder.
void unpack(const fs::path& deb, const fs::path& root) {
  const auto result = run_program("/usr/bin/env", {"dpkg-deb", "-x", deb.string(), root.string()});
  // A failed ASSERT leaves this function, not the test that called it, so the callers go on and
  // check the files themselves.
  ASSERT_EQ(result.status, 0) << result.err;
}

// The two packages tests/package/package-build makes of this tree as two builders would. Under ctest
// a fixture makes them once for all the tests (VARNOK_PACKAGES_MADE says so).
class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path made = fs::path(VARNOK_BUILD_DIR) / "package-test";
    if (!std::getenv("VARNOK_PACKAGES_MADE")) {
      const auto run = run_program(std::string(VARNOK_SOURCE_DIR) + "/tests/package/package-build", {made.string()});
      // A failure here leaves both paths empty, and SetUp then skips the tests.
      ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
    const std::string name = "varnok64k_" VARNOK_VERSION "_" + architecture() + ".deb";
    for (auto [deb, folder] : {std::pair{&deb_, "first"}, std::pair{&second_, "second"}}) {
      *deb = made / folder / name;
      if (!fs::is_regular_file(*deb)) {
        // This failure does not return, so the other builder's package is still looked for; the
        // cleared path marks this one as absent.
        ADD_FAILURE() << "no " << *deb;
        deb->clear();
      }
    }
  }
  static std::string architecture() {
    const auto arch = run_program("/usr/bin/env", {"dpkg-architecture", "-qDEB_HOST_ARCH"});
    return arch.out.substr(0, arch.out.find('\n'));
  }
  void SetUp() override {
    // second_ may still be empty here; the one test that needs it asserts that it is not.
    if (deb_.empty()) GTEST_SKIP() << "no package was made";
  }

  static fs::path deb_, second_;
};

fs::path PackageTest::deb_, PackageTest::second_;

TEST_F(PackageTest, DependsOnTheLibrariesLoaded) {
  // Asked for two fields, dpkg-deb puts each one's name before its value, and packages_of searches
  // for that name; asked for one, it prints the bare value.
  const auto fields = run_program("/usr/bin/env", {"dpkg-deb", "--field", deb_.string(), "Depends", "Recommends"});
  ASSERT_EQ(fields.status, 0) << fields.err;
  const std::set<std::string> depends = packages_of(fields.out, "Depends");
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "zlib1g", "libchafa0"})
    EXPECT_TRUE(depends.count(package)) << package << " in " << fields.out;
  EXPECT_EQ(packages_of(fields.out, "Recommends"), std::set<std::string>{"ffmpeg"}) << fields.out;
  // As docs/install.md lists them.
  EXPECT_EQ(depends, install_doc_row("Depends")) << fields.out;
  EXPECT_EQ(packages_of(fields.out, "Recommends"), install_doc_row("Recommends")) << fields.out;
}

TEST_F(PackageTest, LintianFindsNothingNotEvenANoteInTheSourceBinaryAndDebugPackages) {
  if (!on_path("lintian")) GTEST_SKIP() << "lintian is not installed: scripts/install-deps --test installs it";
  fs::path changes = deb_;
  // The .changes file lists what the build made, so lintian goes from it through the source,
  // binary and debug packages in one run.
  changes.replace_extension(".changes");
  const auto lint = run_program("/usr/bin/env", {"lintian", "--pedantic", "--display-info", changes.string()});
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  // The output must be empty as well, as the minor tags these options add need not change the
  // status.
  EXPECT_EQ(lint.out, "");
  for (const char* part : {".dsc", ".tar.xz"}) {
    const fs::path source = deb_.parent_path() / ("varnok64k_" VARNOK_VERSION + std::string(part));
    EXPECT_TRUE(fs::is_regular_file(source)) << source;
  }
}

TEST_F(PackageTest, BuildersUmaskPathTimeAndLocaleDoNotShow) {
  ASSERT_FALSE(second_.empty());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two whole packages.
  EXPECT_TRUE(testing_support::read_file(second_) == testing_support::read_file(deb_)) << "the two .deb files differ";
  // Built under umask 077: every folder 0755, every file 0644 but the programs, 0755, and every
  // time the changelog entry's.
  const auto listed = run_program("/usr/bin/env", {"TZ=UTC", "dpkg-deb", "--contents", deb_.string()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::istringstream lines(listed.out);
  int folders = 0;
  // The six columns are split at blanks, so a path with a blank in it, or a link's arrow and
  // target, would shift the columns of the lines after it.
  for (std::string mode, owner, size, date, time, path; lines >> mode >> owner >> size >> date >> time >> path;) {
    const bool program = path.rfind("./usr/games/", 0) == 0 && path != "./usr/games/";
    EXPECT_EQ(mode, mode[0] == 'd' ? "drwxr-xr-x" : program ? "-rwxr-xr-x" : "-rw-r--r--") << path;
    EXPECT_EQ(owner, "root/root") << path;
    // This is the changelog entry's time in UTC, so a new entry there needs a new value here.
    EXPECT_EQ(date + " " + time, "2027-01-03 00:00") << path;
    folders += mode[0] == 'd';
  }
  // Without entries the loop would check nothing and pass; this makes sure the listing was read.
  EXPECT_GT(folders, 10) << listed.out;
}

TEST_F(PackageTest, InstalledTestsPassOnTheUnpackedPackage) {
  TempDir root;
  unpack(deb_, root.path());
  // What dh adds to the installed tree: the overrides, and the pages compressed.
  for (const char* file : {"usr/share/lintian/overrides/varnok64k", "usr/share/doc/varnok64k/docs/player.md.gz"})
    EXPECT_TRUE(fs::is_regular_file(root.path() / file)) << file;
  const std::string games = (root.path() / "usr/games").string();
  for (const char* test : {"golden-trace", "capture-outputs", "refusals", "terminal-second"}) {
    // "sh" becomes $0, so the tree, the programs' folder and the test's name are $1 to $3, and the
    // quotes keep a path with blanks whole. The cd comes first since the scripts are named
    // relative to the tree.
    const auto ran = run_program(
        "/bin/sh", {"-c", "cd \"$1\" && VARNOK64K_GAMES=\"$2\" debian/tests/$3", "sh", VARNOK_SOURCE_DIR, games, test});
    EXPECT_EQ(ran.status, 0) << test << ":\n" << ran.out << ran.err;
  }
}

TEST_F(PackageTest, NoPathOfTheMachineInThePrograms) {
  TempDir unpacked;
  unpack(deb_, unpacked.path());
  for (const char* program : {"varnok64k", "varnok64k-capture", "varnok64k-term"}) {
    const std::string bytes = testing_support::read_file(unpacked.path() / "usr/games" / program);
    // An empty read would hold no path either, and the search below would pass on it.
    ASSERT_FALSE(bytes.empty()) << program;
    for (const std::string& path : std::vector<std::string>{VARNOK_SOURCE_DIR, VARNOK_BUILD_DIR})
      EXPECT_EQ(bytes.find(path), std::string::npos) << program << " holds " << path;
  }
}

}  // namespace
