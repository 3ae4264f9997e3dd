// SPDX-License-Identifier: GPL-3.0-or-later
// PNGs encoded on every core are the bytes one core writes, frame for frame, in both modes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "tests/support/capture_run.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = testing_support::read_file(e.path());
  return files;
}

TEST(PngLanes, EveryCoreWritesTheBytesOfOne) {
  if (!testing_support::on_path("taskset")) GTEST_SKIP() << "needs taskset, of util-linux";
  const fs::path dir = testing_support::make_temp_dir();
  // Frames 3500 to 3799 go from graphics into the text mode (two sizes of PNG) and hold still
  // for one to a dozen frames at a time (repeats not encoded again).
  const std::vector<std::string> args{"--frames", "3500-3799", "--scale", "3"};
  const auto timed = [&](const std::string& program, std::vector<std::string> all) {
    all.insert(all.end(), args.begin(), args.end());
    const auto start = std::chrono::steady_clock::now();
    const auto run = testing_support::run_program(program, all);
    EXPECT_EQ(run.status, 0) << run.err;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const double many = timed(VARNOK_CAPTURE, {"--png", (dir / "many").string()});
  const double one = timed("/usr/bin/env", {"taskset", "-c", "0", VARNOK_CAPTURE, "--png", (dir / "one").string()});
  const auto a = files_in(dir / "many"), b = files_in(dir / "one");
  EXPECT_EQ(a.size(), 300u);
  EXPECT_TRUE(a == b) << "the PNGs of every core differ from one core's";
  std::printf("300 PNGs: %.2f s on every core, %.2f s on one (%.1fx; a shared machine's figures are noisy)\n", many,
              one, one / many);
  fs::remove_all(dir);
}

}  // namespace
