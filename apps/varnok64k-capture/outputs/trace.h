// SPDX-License-Identifier: GPL-3.0-or-later
// The per-frame trace record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace capture {

class TraceRecords {
 public:
  // {"frame":N,"ms":T,"mode":M,"scene":"NAME","screen":"CRC","palette":"CRC"[,"cursor":[C,R]]}
  // without the closing brace, so that a caller can add fields.
  void append_fields(const pc::FrameView& frame, std::string& out);

 private:
  std::uint32_t screen_crc(const pc::FrameView& frame);

  // Half the frames of the show repeat the one before: comparing is far cheaper than a checksum.
  std::uint8_t last_mode_ = 0;
  std::vector<std::uint8_t> last_screen_;
  std::uint32_t last_crc_ = 0;
};

}  // namespace capture
