// SPDX-License-Identifier: GPL-3.0-or-later
// The trace's records, gathered in a buffer of a megabyte before each write.
#include "apps/varnok64k-capture/outputs/trace_sink.h"

namespace capture {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

}  // namespace

TraceSink::TraceSink(const std::string& path) : FileSink(path) { buffer_.reserve(kBufferBytes + 256); }

void TraceSink::frame(CapturedFrame& frame) {
  buffer_ += frame.record();
  buffer_ += "}\n";
  ++frames_;
  if (buffer_.size() >= kBufferBytes) flush();
}

void TraceSink::flush() {
  file_.write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void TraceSink::finish() {
  flush();
  file_.close();
}

}  // namespace capture
