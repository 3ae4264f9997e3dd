// SPDX-License-Identifier: GPL-3.0-or-later
// The player's F12 file: made under a fresh random name, never through a link planted in the
// folder, given a name no file has on file systems that refuse a rename without replacing or a
// hard link, and on a full disk refused in the screenshot's name with nothing left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "apps/common/screenshot.h"
#include "tests/support/capture_run.h"
#include "tests/support/noise.h"
#include "tests/support/png.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

int refuse_rename(const char*, const char*) { return errno = EINVAL, -1; }  // an older FUSE or NFS mount
int refuse_link(const char*, const char*) { return errno = EPERM, -1; }     // FAT, exFAT, SMB

struct Naming {
  const char* file_system;
  common::Naming naming;
};

class ScreenshotTest : public testing::TestWithParam<Naming> {};

INSTANTIATE_TEST_SUITE_P(FileSystems, ScreenshotTest,
                         testing::Values(Naming{"Everyday", common::kSystemNaming},
                                         Naming{"NoRenameWithoutReplacing", {refuse_rename, ::link}},
                                         Naming{"NoHardLinks", {common::kSystemNaming.rename_noreplace, refuse_link}},
                                         Naming{"NeitherOfThem", {refuse_rename, refuse_link}}),
                         [](const auto& row) { return std::string(row.param.file_system); });

display::Image picture(std::uint8_t shade) {
  display::Image native;
  native.width = 320;
  native.height = 200;
  native.rgb.assign(320 * 200 * 3, shade);
  return native;
}

std::size_t entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST_P(ScreenshotTest, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  const fs::path dir = testing_support::make_temp_dir();
  std::ofstream(dir / "victim") << "victim\n";
  // The name the frame would take, and every name the tool once used for its partial file.
  fs::create_symlink("victim", dir / "varnok64k-000005.png");
  fs::create_symlink("victim", dir / (".varnok64k-" + std::to_string(getpid()) + ".png.partial"));

  std::string error;
  EXPECT_EQ(common::save_screenshot(picture(0x55), 5, dir.string(), error, GetParam().naming), "varnok64k-000005-2.png")
      << error;
  EXPECT_EQ(read_file(dir / "victim"), "victim\n");
  EXPECT_TRUE(testing_support::decode_png(read_file(dir / "varnok64k-000005-2.png")).has_value());
  EXPECT_EQ(entries(dir), 4u) << "the partial file is left behind";
  // The next of the same frame takes the next name, whole.
  EXPECT_EQ(common::save_screenshot(picture(0x66), 5, dir.string(), error, GetParam().naming), "varnok64k-000005-3.png")
      << error;
  const auto third = testing_support::decode_png(read_file(dir / "varnok64k-000005-3.png"));
  ASSERT_TRUE(third.has_value());
  const std::vector<std::uint8_t> expected = display::screenshot_4_3(picture(0x66)).rgb;
  EXPECT_EQ(third->rgb, std::string(expected.begin(), expected.end()));
  EXPECT_EQ(entries(dir), 5u);
  fs::remove_all(dir);
}

TEST(ScreenshotOnAFullDisk, IsRefusedInTheScreenshotsNameAndLeavesNothing) {
  const fs::path dir = testing_support::make_temp_dir();
  fs::create_directory(dir / "small");
  // A picture of noise does not compress: its PNG is far larger than the disk.
  display::Image noisy = picture(0);
  noisy.rgb = testing_support::noise(noisy.rgb.size(), 7);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (!testing_support::mount_small_filesystem(dir / "small", "64k")) _exit(2);
    std::string error;
    const std::string name = common::save_screenshot(noisy, 411, (dir / "small").string(), error);
    const std::string said = name + "|" + error + "|" + std::to_string(entries(dir / "small"));
    _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(dir);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
    GTEST_SKIP() << "this machine allows no file system of a test's own";
  EXPECT_EQ(said, "|varnok64k-000411.png: " + std::string(std::strerror(ENOSPC)) + "|0");
}

}  // namespace
