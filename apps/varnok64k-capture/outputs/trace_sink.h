// SPDX-License-Identifier: GPL-3.0-or-later
// The trace: one record per frame, every frame.
#pragma once

#include <string>

#include "apps/varnok64k-capture/outputs/sink.h"

namespace capture {

class TraceSink : public FileSink {
 public:
  explicit TraceSink(const std::string& path);  // "-" is standard output

  void frame(CapturedFrame& frame) override;
  void finish() override;

 private:
  void flush();

  std::string buffer_;  // records not yet written: a few large writes instead of many small ones
};

}  // namespace capture
