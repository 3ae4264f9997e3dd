#include "apps/varnok64k/window_host.h"

#include <algorithm>

#include "pc/keyboard.h"

namespace player {

namespace {

// One dot clock is 1e9 / 25175000 = 40000 / 1007 nanoseconds.
constexpr std::uint64_t kNsNumerator = 40000;
constexpr std::uint64_t kNsDenominator = 1007;
static_assert(pc::kTicksPerSecond * kNsNumerator == 1'000'000'000ull * kNsDenominator);

}  // namespace

pc::FrameView Frame::view() const {
  return pc::FrameView{number, pc::retrace_time(number), mode, screen.data(), text.data(), dac.data(),
                       cursor_col, cursor_row, ""};
}

void WindowHost::start() { start_ = clock_(); }

Clock::time_point WindowHost::wall(pc::Ticks t) const {
  return start_ + std::chrono::nanoseconds(t * kNsNumerator / kNsDenominator);
}

pc::Ticks WindowHost::catch_up(pc::Ticks now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(clock_() - start_).count();
  const pc::Ticks wall_now = static_cast<pc::Ticks>(std::max<std::int64_t>(elapsed, 0)) * kNsDenominator / kNsNumerator;
  // Lateness within a frame is taken back by the next waits; more than that means this
  // machine is too slow, and the retraces already past are skipped.
  return wall_now > now + pc::kTicksPerRetrace ? wall_now : now;
}

void WindowHost::wait_until(pc::Ticks t) {
  std::unique_lock lock(mutex_);
  const Clock::time_point due = wall(t);
  for (;;) {
    if (stopping_) throw pc::Stop{};
    const Clock::duration left = due - clock_();
    if (left <= Clock::duration::zero()) break;
    wake_.wait_for(lock, left);
  }
  // The key is handed on here, on the show's thread, so the PC needs no lock of its own.
  if (key_) {
    key_ = false;
    pc::press_key_at(t);
  }
}

void WindowHost::frame(const pc::FrameView& view) {
  std::lock_guard lock(mutex_);
  newest_.number = view.number;
  newest_.mode = view.mode;
  if (view.mode == pc::kModeGraphics)
    std::copy_n(view.screen, pc::kScreenBytes, newest_.screen.begin());
  else
    std::copy_n(view.text, pc::kTextBytes, newest_.text.begin());
  std::copy_n(view.dac, pc::kDacBytes, newest_.dac.begin());
  newest_.cursor_col = view.cursor_col;
  newest_.cursor_row = view.cursor_row;
  fresh_ = true;
}

void WindowHost::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void WindowHost::press_key() {
  std::lock_guard lock(mutex_);
  key_ = true;
}

bool WindowHost::take_newest(Frame& out) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  out = newest_;
  fresh_ = false;
  return true;
}

}  // namespace player
