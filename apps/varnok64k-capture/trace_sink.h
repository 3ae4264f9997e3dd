// The trace: one record per frame, every frame.
#pragma once

#include <string>

#include "apps/varnok64k-capture/output_file.h"
#include "apps/varnok64k-capture/sink.h"

namespace capture {

class TraceSink : public Sink {
 public:
  explicit TraceSink(const std::string& path);  // "-" is standard output

  const std::string& name() const override { return file_.target(); }
  void frame(CapturedFrame& frame) override;
  std::uint64_t frames() const override { return frames_; }
  void finish() override;
  void commit() override { file_.commit(); }
  void abort() noexcept override { file_.abort(); }

 private:
  void flush();

  OutputFile file_;
  std::string buffer_;  // records not yet written: a few large writes instead of many small ones
  std::uint64_t frames_ = 0;
};

}  // namespace capture
