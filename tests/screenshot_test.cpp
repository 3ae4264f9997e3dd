// SPDX-License-Identifier: GPL-3.0-or-later
// The player's F12 file: made under a fresh random name, never through a link planted in the
// folder, and given a name no file has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/common/screenshot.h"
#include "tests/support/capture_run.h"
#include "tests/support/png.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

TEST(ScreenshotTest, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  const fs::path dir = testing_support::make_temp_dir();
  std::ofstream(dir / "victim") << "victim\n";
  // The name the frame would take, and every name the tool once used for its partial file.
  fs::create_symlink("victim", dir / "varnok64k-000005.png");
  fs::create_symlink("victim", dir / (".varnok64k-" + std::to_string(getpid()) + ".png.partial"));
  display::Image native;
  native.width = 320;
  native.height = 200;
  native.rgb.assign(320 * 200 * 3, 0x55);

  std::string error;
  EXPECT_EQ(common::save_screenshot(native, 5, dir.string(), error), "varnok64k-000005-2.png") << error;
  EXPECT_EQ(read_file(dir / "victim"), "victim\n");
  EXPECT_TRUE(testing_support::decode_png(read_file(dir / "varnok64k-000005-2.png")).has_value());
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 4u) << "the partial file is left behind";
  fs::remove_all(dir);
}

}  // namespace
