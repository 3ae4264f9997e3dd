// SPDX-License-Identifier: GPL-3.0-or-later
// What `cmake --install` puts on a machine, and the Debian package made of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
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

class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() / ("varnok-" + name + "-" + std::to_string(::getpid()))) {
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
  return run_program("/usr/bin/env",
                     {"LC_ALL=C", "MANWIDTH=100", "man", "--warnings", "-P", "cat", "-l", page.string()});
}

// Every "--name" in a text.
std::set<std::string> long_options(const std::string& text) {
  std::set<std::string> found;
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    if (end > at + 2 && text[at + 2] != '-') found.insert(text.substr(at, end - at));
  }
  return found;
}

// The packages a control field ("Depends: a (>= 1), b | c") names.
std::set<std::string> packages_of(const std::string& fields, const std::string& field) {
  std::set<std::string> packages;
  const std::size_t at = fields.find(field + ": ");
  if (at == std::string::npos) return packages;
  std::istringstream list(fields.substr(at + field.size() + 2, fields.find('\n', at) - at - field.size() - 2));
  for (std::string item; std::getline(list, item, ',');) {
    std::istringstream words(item);
    std::string name;
    if (words >> name) packages.insert(name);
  }
  return packages;
}

class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir("install");
    const auto result = run_program("/usr/bin/env", {"DESTDIR=" + root_->path().string(), VARNOK_CMAKE, "--install",
                                                     VARNOK_BUILD_DIR, "--prefix", "/usr", "--strip"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  static fs::path installed(const std::string& file) { return root_->path() / "usr" / file; }

  static TempDir* root_;
};

TempDir* InstallTest::root_ = nullptr;

TEST_F(InstallTest, PutsBothProgramsPagesDesktopEntryMetainfoAndIconsInTheirPlaces) {
  for (const char* file :
       {"games/varnok64k", "games/varnok64k-capture", "games/varnok64k-term", "share/man/man6/varnok64k.6.gz",
        "share/man/man6/varnok64k-capture.6.gz", "share/man/man6/varnok64k-term.6.gz",
        "share/applications/varnok64k.desktop", "share/metainfo/invalid.varnok64k.varnok64k.metainfo.xml",
        "share/lintian/overrides/varnok64k", "share/doc/varnok64k/copyright"})
    EXPECT_TRUE(fs::is_regular_file(installed(file))) << file;
  for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
    EXPECT_TRUE(fs::is_regular_file(installed("share/icons/hicolor/" + std::string(size) + "/apps/varnok64k.png")))
        << size;
  const auto perms = fs::status(installed("games/varnok64k")).permissions();
  EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);
}

TEST_F(InstallTest, MetainfoIsValid) {
  if (!on_path("appstreamcli"))
    GTEST_SKIP() << "appstreamcli is not installed: scripts/install-deps --test installs it";
  const auto result =
      run_program("/usr/bin/env", {"appstreamcli", "validate", "--no-net", "--pedantic", "--no-color",
                                   installed("share/metainfo/invalid.varnok64k.varnok64k.metainfo.xml").string()});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  // Notes (I:) are allowed: the ID's reserved domain draws one.
  for (const char* kind : {"E: ", "W: ", "P: "}) EXPECT_EQ(result.out.find(kind), std::string::npos) << result.out;
}

TEST_F(InstallTest, InstalledCaptureToolRunsTheShow) {
  const auto result =
      run_program(installed("games/varnok64k-capture").string(), {"--trace", "-", "--until-frame", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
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
    EXPECT_EQ(shown.err, "") << page.file;
    EXPECT_NE(shown.out.find(page.name_line), std::string::npos) << shown.out;
    const auto help = run_program(installed(page.program).string(), {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    for (const std::string& option : long_options(help.out))
      EXPECT_NE(shown.out.find(option), std::string::npos) << page.file << " lacks " << option;
  }
}

// The .deb CPack makes of the build, in a folder of its own.
fs::path make_package(const TempDir& dir) {
  const auto made = run_program(
      VARNOK_CPACK, {"--config", std::string(VARNOK_BUILD_DIR) + "/CPackConfig.cmake", "-B", dir.path().string()});
  EXPECT_EQ(made.status, 0) << made.out << made.err;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".deb") return entry.path();
  ADD_FAILURE() << "no .deb in " << dir.path() << ": " << made.out;
  return {};
}

class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("package");
    deb_ = make_package(*dir_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (deb_.empty()) GTEST_SKIP() << "no package was made";
  }

  static TempDir* dir_;
  static fs::path deb_;
};

TempDir* PackageTest::dir_ = nullptr;
fs::path PackageTest::deb_;

TEST_F(PackageTest, DependsOnTheLibrariesLoaded) {
  const auto fields = run_program("/usr/bin/env", {"dpkg-deb", "--field", deb_.string(), "Depends", "Recommends"});
  ASSERT_EQ(fields.status, 0) << fields.err;
  const std::set<std::string> depends = packages_of(fields.out, "Depends");
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "zlib1g", "libchafa0"})
    EXPECT_TRUE(depends.count(package)) << package << " in " << fields.out;
  EXPECT_EQ(packages_of(fields.out, "Recommends"), std::set<std::string>{"ffmpeg"}) << fields.out;
}

TEST_F(PackageTest, LintianFindsNothingNotEvenANote) {
  if (!on_path("lintian")) GTEST_SKIP() << "lintian is not installed: scripts/install-deps --test installs it";
  std::vector<std::string> args = {"lintian", "--pedantic", "--display-info", deb_.string()};
  // Only the build with Debian's flags is hardened; the sanitizer and debug builds are not.
  if (!VARNOK_DEBIAN_FLAGS)
    args.insert(args.begin() + 1, "--suppress-tags=hardening-no-bindnow,hardening-no-fortify-functions");
  const auto lint = run_program("/usr/bin/env", args);
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out, "");
}

TEST_F(PackageTest, SecondBuildGivesTheSameBytesAndNoPathOfTheMachine) {
  // The build's pages, changelog and metainfo as if made a day before: their times must not show.
  const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& entry : fs::directory_iterator(fs::path(VARNOK_BUILD_DIR) / "packaging"))
    if (entry.path().extension() == ".gz" || entry.path().extension() == ".xml")
      fs::last_write_time(entry.path(), earlier);
  TempDir again("package-again");
  const fs::path second = make_package(again);
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(testing_support::read_file(second) == testing_support::read_file(deb_)) << "the two .deb files differ";

  if (!VARNOK_DEBIAN_FLAGS) return;  // a debug build's assertions name their source files
  TempDir unpacked("package-unpacked");
  ASSERT_EQ(run_program("/usr/bin/env", {"dpkg-deb", "-x", deb_.string(), unpacked.path().string()}).status, 0);
  for (const char* program : {"varnok64k", "varnok64k-capture"}) {
    const std::string bytes = testing_support::read_file(unpacked.path() / "usr/games" / program);
    ASSERT_FALSE(bytes.empty()) << program;
    for (const std::string path : {VARNOK_SOURCE_DIR, VARNOK_BUILD_DIR})
      EXPECT_EQ(bytes.find(path), std::string::npos) << program << " holds " << path;
  }
}

}  // namespace
