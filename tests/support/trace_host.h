// SPDX-License-Identifier: GPL-3.0-or-later
// A host that never waits and writes each frame down as the capture tool's trace does, without
// the capture tool: for tests that run the show in their own process.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "tests/support/capture_run.h"

namespace testing_support {

class TraceHost : public pc::Host {
 public:
  void frame(const pc::FrameView& view) override { trace.push_back(record(view)); }
  std::vector<TraceRecord> trace;

 protected:
  // The frame's record as the trace file has it.
  TraceRecord record(const pc::FrameView& view);

 private:
  // Most frames repeat the screen of the one before: comparing is cheaper than a checksum.
  std::vector<std::uint8_t> last_screen_;
  std::string last_crc_;
};

}  // namespace testing_support
