// SPDX-License-Identifier: GPL-3.0-or-later
// A frame kept past its call: a copy shows what the frame showed; a fresh one is a blank text frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc/frame_copy.h"

namespace {

// A PC's frame in either mode, its bytes a pattern; the copy must outlive it.
TEST(FrameCopy, ViewOfTheCopyShowsWhatTheFrameShowed) {
  for (const std::uint8_t mode : {pc::kModeGraphics, pc::kModeText}) {
    pc::FrameCopy copy;
    {
      std::array<std::uint8_t, pc::kScreenBytes> screen;
      std::array<std::uint8_t, pc::kTextBytes> text;
      std::array<std::uint8_t, pc::kDacBytes> dac;
      for (int i = 0; i < pc::kScreenBytes; ++i) screen[i] = static_cast<std::uint8_t>(i * 7);
      for (int i = 0; i < pc::kTextBytes; ++i) text[i] = static_cast<std::uint8_t>(i * 3 + 1);
      for (int i = 0; i < pc::kDacBytes; ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
      std::string scene = "Scene";
      copy =
          pc::FrameView{41, pc::retrace_time(41), mode, screen.data(), text.data(), dac.data(), 12, 7, scene.c_str()};
      screen.fill(0);
      text.fill(0);
      dac.fill(0);
      scene = "gone";
    }
    const pc::FrameView v = copy.view();
    EXPECT_EQ(v.number, 41u);
    EXPECT_EQ(v.time, pc::retrace_time(41));
    EXPECT_EQ(v.mode, mode);
    EXPECT_EQ(v.cursor_col, 12);
    EXPECT_EQ(v.cursor_row, 7);
    EXPECT_STREQ(v.scene, "Scene");
    for (int i = 0; i < pc::kDacBytes; ++i) ASSERT_EQ(v.dac[i], i % 64) << i;
    if (mode == pc::kModeGraphics) {
      EXPECT_EQ(v.text, nullptr);
      for (int i = 0; i < pc::kScreenBytes; ++i) ASSERT_EQ(v.screen[i], static_cast<std::uint8_t>(i * 7)) << i;
    } else {
      EXPECT_EQ(v.screen, nullptr);
      for (int i = 0; i < pc::kTextBytes; ++i) ASSERT_EQ(v.text[i], static_cast<std::uint8_t>(i * 3 + 1)) << i;
    }
  }
}

TEST(FrameCopy, FreshCopyIsABlankTextFrame) {
  const pc::FrameCopy copy;
  const pc::FrameView v = copy.view();
  EXPECT_EQ(v.mode, pc::kModeText);
  ASSERT_NE(v.text, nullptr) << "a frame taken before the first retrace can still be drawn";
}

}  // namespace
