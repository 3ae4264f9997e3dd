// SPDX-License-Identifier: GPL-3.0-or-later
// The mode set with its palette loaded, and the DAC's read and write ports with their indices.
#include "pc/vga.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/rom_data.h"

namespace pc {

namespace {

// The 64 EGA colours: bits 0-2 add 2/3 of blue, green, red, bits 3-5 add 1/3.
void load_ega_palette(std::array<std::uint8_t, kDacBytes>& dac) {
  // Entries 64 to 255 stay black, as the loop fills only the first 64.
  dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    // Red comes first to match the DAC's order, though blue has the lowest bit. Entry 20, binary
    // 010100, gets red 42, green 21, blue 0.
    const int primary[3] = {(i >> 2) & 1, (i >> 1) & 1, i & 1};
    const int secondary[3] = {(i >> 5) & 1, (i >> 4) & 1, (i >> 3) & 1};
    for (int c = 0; c < 3; ++c) dac[i * 3 + c] = static_cast<std::uint8_t>(42 * primary[c] + 21 * secondary[c]);
  }
}

}  // namespace

// Only the memory of the chosen mode is cleared, so reset() blanks the graphics screen itself. A
// mode other than kModeGraphics is set up as text.
void set_mode(std::uint8_t mode) {
  Machine& m = machine();
  m.mode = mode;
  m.cursor_col = m.cursor_row = 1;
  m.dac_write_entry = m.dac_write_component = 0;
  m.dac_read_entry = m.dac_read_component = 0;
  if (mode == kModeGraphics) {
    m.screen.fill(0);
    std::copy(std::begin(kMode13Palette), std::end(kMode13Palette), m.dac.begin());
  } else {
    for (int i = 0; i < kTextBytes; i += 2) {
      m.text[i] = ' ';
      m.text[i + 1] = 0x07;
    }
    load_ega_palette(m.dac);
  }
}

std::uint8_t* screen_memory() { return machine().screen.data(); }

void dac_write_index(std::uint8_t entry) {
  Machine& m = machine();
  m.dac_write_entry = entry;
  m.dac_write_component = 0;
}

void dac_write(std::uint8_t component) {
  Machine& m = machine();
  m.dac[m.dac_write_entry * 3 + m.dac_write_component] = component & 0x3F;
  // After blue the index moves to the next entry, and from 255 back to 0, so SetPal's 768 writes
  // end where they began.
  if (++m.dac_write_component == 3) {
    m.dac_write_component = 0;
    m.dac_write_entry = (m.dac_write_entry + 1) & 0xFF;
  }
}

// Reading has its own index, so it leaves a write sequence in progress undisturbed.
void dac_read_index(std::uint8_t entry) {
  Machine& m = machine();
  m.dac_read_entry = entry;
  m.dac_read_component = 0;
}

std::uint8_t dac_read() {
  Machine& m = machine();
  // Fetched before the index moves on, which may change both entry and component.
  const std::uint8_t value = m.dac[m.dac_read_entry * 3 + m.dac_read_component];
  if (++m.dac_read_component == 3) {
    m.dac_read_component = 0;
    m.dac_read_entry = (m.dac_read_entry + 1) & 0xFF;
  }
  return value;
}

}  // namespace pc
