// SPDX-License-Identifier: GPL-3.0-or-later
// The pacer's pieces: how far apart two pictures are, and a picture like the one on screen is
// not presented again. Whole-show pacing is tested with the viewer.
#include "viewer/pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

viewer::PacedFrame Frame(std::uint64_t number, viewer::Picture picture) {
  auto copy = std::make_shared<pc::FrameCopy>();
  copy->number = number;
  return {std::move(copy), std::move(picture)};
}

TEST(PacingTest, DifferenceCountsEveryByteAndSizesApartAreFarthest) {
  const display::Image a{2, 1, {0, 0, 0, 10, 20, 30}}, b{2, 1, {0, 0, 0, 13, 17, 30}}, c{1, 2, {0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(viewer::difference(a, a), 0u);
  EXPECT_EQ(viewer::difference(a, b), 6u);
  EXPECT_EQ(viewer::difference(a, c), UINT64_MAX);
}

TEST(PacingTest, APictureLikeTheShownOneIsNotPresentedAgain) {
  viewer::Pacer pacer;
  const auto dark = std::make_shared<const display::Image>(display::Image{1, 1, {0, 0, 0}});
  const auto dark_again = std::make_shared<const display::Image>(*dark);
  EXPECT_EQ(pacer.refresh(), nullptr) << "nothing waits";
  pacer.arrived(Frame(0, dark));
  EXPECT_EQ(pacer.refresh(), dark);
  EXPECT_EQ(pacer.shown().number(), 0u);
  pacer.arrived(Frame(1, dark));
  pacer.arrived(Frame(2, dark_again));
  EXPECT_EQ(pacer.refresh(), nullptr);
  EXPECT_EQ(pacer.refresh(), nullptr);
  EXPECT_EQ(pacer.shown().number(), 2u) << "the frame on screen is still the newest";
}

}  // namespace
