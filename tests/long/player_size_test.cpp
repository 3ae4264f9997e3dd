// SPDX-License-Identifier: GPL-3.0-or-later
// The window player stays small: its stripped release build is held to 160 KiB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/capture_run.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerSize, TheStrippedReleaseBuildIsAtMost160KiB) {
  // The size build's flags (and the hardening the package builds with) are the release preset's.
#if defined(VARNOK_SANITIZED) || !defined(NDEBUG) || defined(__clang__)
  GTEST_SKIP() << "the size is that of the release build: checked once, by the release preset";
#endif
  const fs::path stripped = fs::temp_directory_path() / ("varnok-player-stripped-" + std::to_string(::getpid()));
  const auto result = testing_support::run_program("/usr/bin/env", {"strip", "-o", stripped.string(), VARNOK_PLAYER});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto size = fs::file_size(stripped);
  fs::remove(stripped);
  RecordProperty("stripped_bytes", static_cast<int>(size));
  std::printf("the stripped player: %ju bytes\n", static_cast<std::uintmax_t>(size));
  EXPECT_LE(size, 160u * 1024) << "the stripped player is " << size << " bytes";
}

}  // namespace
