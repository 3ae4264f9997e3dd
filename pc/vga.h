// SPDX-License-Identifier: GPL-3.0-or-later
// The VGA: the BIOS mode set, the graphics screen memory and the DAC ports.
#pragma once

#include <cstdint>

namespace pc {

// BIOS video service 0: clears the screen, homes the cursor and loads the mode's
// default palette. Modes 0x13 and 3.
void set_mode(std::uint8_t mode);

// The 64000 bytes at A000:0000, shown at every retrace in mode 0x13.
std::uint8_t* screen_memory();

// Port 0x3C8 and 0x3C9: an entry, then red, green, blue; later entries follow on.
// Only the low six bits of a component are kept.
void dac_write_index(std::uint8_t entry);
void dac_write(std::uint8_t component);
// Port 0x3C7 and 0x3C9.
void dac_read_index(std::uint8_t entry);
std::uint8_t dac_read();

}  // namespace pc
