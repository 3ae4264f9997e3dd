// The per-frame trace record.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace capture {

std::uint32_t screen_crc(const pc::FrameView& frame);
std::uint32_t palette_crc(const pc::FrameView& frame);

// {"frame":N,"ms":T,"mode":M,"scene":"NAME","screen":"CRC","palette":"CRC"[,"cursor":[C,R]]}
// without the closing brace, so that a caller can add fields.
void append_record_fields(const pc::FrameView& frame, std::string& out);

}  // namespace capture
