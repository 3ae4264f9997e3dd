// SPDX-License-Identifier: GPL-3.0-or-later
// The scalable icon against the 256-pixel one made from the show's frame: drawn at 256 pixels,
// the same diamond in the same place and light.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/capture_run.h"
#include "tests/support/png.h"
#include "tests/support/x_screen.h"

namespace {

namespace fs = std::filesystem;

TEST(Icon, ScalableIconDrawnAt256PixelsLooksLikeThePicture) {
  if (!testing_support::on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed: scripts/install-deps --test installs librsvg2-bin";
  const fs::path icons = fs::path(VARNOK_SOURCE_DIR) / "packaging/icons", dir = testing_support::make_temp_dir();
  const fs::path drawn = dir / "drawn.png";
  const auto made = testing_support::run_program("/usr/bin/env", {"rsvg-convert", "-w", "256", "-h", "256", "-o",
                                                                  drawn.string(), (icons / "varnok64k.svg").string()});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto svg = testing_support::read_png(drawn.string());
  const auto png = testing_support::read_png((icons / "varnok64k-256.png").string());
  fs::remove_all(dir);
  ASSERT_TRUE(svg && png);
  ASSERT_EQ(svg->rgb.size(), png->rgb.size());
  // The lit pixels (green above half) of the two, and how far their colours are apart.
  long difference = 0, both_lit = 0, either_lit = 0;
  for (std::size_t k = 0; k < png->rgb.size(); ++k) {
    difference += std::abs(static_cast<unsigned char>(svg->rgb[k]) - static_cast<unsigned char>(png->rgb[k]));
    if (k % 3 != 1) continue;
    const bool a = static_cast<unsigned char>(svg->rgb[k]) > 128, b = static_cast<unsigned char>(png->rgb[k]) > 128;
    both_lit += a && b;
    either_lit += a || b;
  }
  EXPECT_LT(static_cast<double>(difference) / static_cast<double>(png->rgb.size()), 10.0);
  EXPECT_GT(static_cast<double>(both_lit) / static_cast<double>(either_lit), 0.88);
}

}  // namespace
