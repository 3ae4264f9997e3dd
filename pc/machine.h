// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC: plain state shared by its services. One machine per process,
// driven by one show thread; a frontend reaches it only through a Host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pc {

// Time is counted in dot clocks of the VGA's 25.175 MHz crystal, so every
// retrace and every millisecond falls on a whole number of ticks.
using Ticks = std::uint64_t;
inline constexpr Ticks kTicksPerSecond = 25'175'000;
inline constexpr Ticks kTicksPerMs = kTicksPerSecond / 1000;
inline constexpr Ticks kTicksPerRetrace = 800 * 449;  // one 70.086 Hz frame
inline constexpr Ticks kNever = std::numeric_limits<Ticks>::max();

inline constexpr int kScreenBytes = 64000;
inline constexpr int kTextCols = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextBytes = kTextCols * kTextRows * 2;
// Where the character of column col, row row (both from 1) lies in the text cells; its
// attribute is the byte after it.
inline constexpr int text_offset(int col, int row) { return ((row - 1) * kTextCols + (col - 1)) * 2; }
inline constexpr int kDacBytes = 768;

inline constexpr std::uint8_t kModeGraphics = 0x13;
inline constexpr std::uint8_t kModeText = 3;

// What the display shows at one retrace. The pointers stay valid only during the call
// that hands the view over.
struct FrameView {
  std::uint64_t number;        // from 0; frame N is shown at retrace N + 1
  Ticks time;                  // the retrace's time
  std::uint8_t mode;           // kModeGraphics or kModeText
  const std::uint8_t* screen;  // kScreenBytes palette indices (graphics mode)
  const std::uint8_t* text;    // kTextBytes char/attribute pairs, row-major (text mode)
  const std::uint8_t* dac;     // kDacBytes components, 0 to 63
  int cursor_col;              // 1-based
  int cursor_row;              // 1-based
  const char* scene;
};

inline Ticks retrace_time(std::uint64_t frame_number) { return (frame_number + 1) * kTicksPerRetrace; }

// How a frontend meets the emulated clock. The show calls these from its own thread, so a
// host that hears of a key on another thread hands it on from within a wait.
class Host {
 public:
  virtual ~Host() = default;
  // At the start of every wait: a host that has fallen behind the wall clock returns a
  // later time, so the retraces already past are skipped.
  virtual Ticks catch_up(Ticks now) { return now; }
  // Before the clock reaches t: a real-time host sleeps until then. May throw Stop.
  virtual void wait_until(Ticks) {}
  // Each retrace the clock passes.
  virtual void frame(const FrameView& view) = 0;
};

// Thrown out of a wait when the frontend ends the show early.
struct Stop {};
// Thrown by exit() and caught by run().
struct Exit {
  int status;
};

// One allocation of the show's heap.
struct Block {
  void* bytes;
  std::size_t size;
};

struct Machine {
  Host* host = nullptr;
  Ticks now = 0;
  Ticks skipped = 0;  // what the host's catch_up took out of the clock: whole retraces

  std::uint8_t mode = kModeText;
  std::array<std::uint8_t, kScreenBytes> screen{};
  std::array<std::uint8_t, kTextBytes> text{};
  std::array<std::uint8_t, kDacBytes> dac{};
  int dac_write_entry = 0, dac_write_component = 0;
  int dac_read_entry = 0, dac_read_component = 0;

  int cursor_col = 1, cursor_row = 1;
  std::uint8_t text_attribute = 0x07;

  Ticks key_at = kNever;
  std::optional<std::uint64_t> key_at_frame;  // a key also waits from when that frame is shown
  std::uint32_t rand_state = 1;

  int allocations = 0;
  int failing_allocation = 0;  // 0: none fails
  std::vector<Block> blocks;   // allocated and not yet released, oldest first

  std::vector<const char*> scenes{"main"};
};

Machine& machine();

// A fresh PC as at power-on: text mode 3 with its palette, blank screen, no key waiting.
// Blocks that an earlier run left allocated are released.
void reset(Host* host);

}  // namespace pc
