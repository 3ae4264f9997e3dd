// SPDX-License-Identifier: GPL-3.0-or-later
// The same frames on another processor: the capture tool cross-built for 64-bit ARM plays the
// whole show under qemu-user, and its trace is the golden. The cross build is a CMake build of
// its own inside this one's folder, made by tests/arm64/arm64-build, which CTest runs first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/capture_run.h"
#include "tests/support/golden.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;

const fs::path kSysroot = "/usr/aarch64-linux-gnu";
const fs::path kLibraries = "/usr/lib/aarch64-linux-gnu";

// What the cross build and the run lack on this machine; empty when nothing.
std::string Missing() {
  for (const char* tool : {"aarch64-linux-gnu-g++", "qemu-aarch64"})
    if (!testing_support::on_path(tool)) return tool;
  if (!fs::exists(kSysroot)) return kSysroot.string();
  for (const char* library : {"libz.so", "libpng.so"})
    if (!fs::exists(kLibraries / library)) return (kLibraries / library).string();
  return "";
}

TEST(Arm64, WholeShowUnderQemuMatchesTheGolden) {
  if (const std::string missing = Missing(); !missing.empty())
    GTEST_SKIP() << "no 64-bit ARM cross build here: " << missing
                 << " is missing (scripts/install-deps --test installs g++-aarch64-linux-gnu, qemu-user, "
                    "zlib1g-dev:arm64 and libpng-dev:arm64)";
  const fs::path tool = fs::path(VARNOK_BUILD_DIR) / "arm64" / "apps" / "varnok64k-capture";
  ASSERT_TRUE(fs::exists(tool)) << tool
                                << " is not built: ctest builds it (arm64.build), or run tests/arm64/arm64-build";
  const fs::path dir = testing_support::make_temp_dir(), trace = dir / "trace.jsonl";
  const auto played = run_program(testing_support::path_of("qemu-aarch64"), {"-L", kSysroot, tool, "--trace", trace});
  const auto records = testing_support::read_trace(trace);
  fs::remove_all(dir);
  ASSERT_EQ(played.status, 0) << played.err;
  testing_support::expect_golden(records);
}

}  // namespace
