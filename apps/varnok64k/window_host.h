// The show's side of the window player: each wait sleeps until its emulated time on the
// wall clock, and the newest frame is kept for the window's thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "pc/machine.h"

namespace player {

using Clock = std::chrono::steady_clock;

// A frame copied out of the PC, so it outlives the call that handed it over.
struct Frame {
  std::uint64_t number = 0;
  std::uint8_t mode = pc::kModeText;
  std::array<std::uint8_t, pc::kScreenBytes> screen{};
  std::array<std::uint8_t, pc::kTextBytes> text{};
  std::array<std::uint8_t, pc::kDacBytes> dac{};
  int cursor_col = 1, cursor_row = 1;

  pc::FrameView view() const;
};

class WindowHost : public pc::Host {
 public:
  // Where the wall's time comes from; a test hands in a clock of its own.
  using WallClock = std::function<Clock::time_point()>;
  explicit WindowHost(WallClock clock = Clock::now) : clock_(std::move(clock)) {}

  // Emulated time 0 is the moment of this call.
  void start();
  pc::Ticks catch_up(pc::Ticks now) override;
  void wait_until(pc::Ticks t) override;
  void frame(const pc::FrameView& view) override;

  // From any thread: the show's next wait throws pc::Stop.
  void stop();
  // From any thread: a key arrives, and the show sees it once its current wait is over.
  void press_key();
  // Copies the newest frame into out when it is newer than the last one taken.
  bool take_newest(Frame& out);

 private:
  Clock::time_point wall(pc::Ticks t) const;

  WallClock clock_;
  Clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool key_ = false;
  bool fresh_ = false;
  Frame newest_;
};

}  // namespace player
