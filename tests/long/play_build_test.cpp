// SPDX-License-Identifier: GPL-3.0-or-later
// The build scripts/play leaves, as a newcomer makes it: it installs what the test build installs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/support/capture_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;

// The files `cmake --install` puts under a fresh root, relative to it; the root is removed.
std::set<std::string> installed_from(const std::string& build, const fs::path& root) {
  fs::remove_all(root);
  const auto result =
      run_program("/usr/bin/env", {"DESTDIR=" + root.string(), VARNOK_CMAKE, "--install", build, "--prefix", "/usr"});
  EXPECT_EQ(result.status, 0) << build << ":\n" << result.out << result.err;
  std::set<std::string> files;
  if (fs::is_directory(root))
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
  fs::remove_all(root);
  return files;
}

TEST(PlayBuild, InstallsEveryFileTheTestBuildInstalls) {
  // scripts/play's build takes the release preset's compiler whichever preset built this test.
#if defined(VARNOK_SANITIZED) || !defined(NDEBUG) || defined(__clang__)
  GTEST_SKIP() << "a release build of its own: checked once, by the release preset";
#endif
  const fs::path dir = fs::temp_directory_path() / ("varnok-play-" + std::to_string(::getpid()));
  const std::string build = (dir / "build").string();
  const auto made = run_program(
      "/usr/bin/env", {"VARNOK_PLAY_BUILD=" + build, std::string(VARNOK_SOURCE_DIR) + "/scripts/play", "--build-only"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, build + "\n");
  const std::set<std::string> expected = installed_from(VARNOK_BUILD_DIR, dir / "tests-root");
  EXPECT_TRUE(expected.count("usr/games/varnok64k-capture")) << "the test build installs nothing";
  EXPECT_EQ(installed_from(build, dir / "play-root"), expected);
  fs::remove_all(dir);
}

}  // namespace
