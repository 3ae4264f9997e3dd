// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of one or two files per selected frame, NNNNNN.ext in a folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/encoders/png_lanes.h"
#include "apps/varnok64k-capture/encoders/video.h"
#include "apps/varnok64k-capture/outputs/output_folder.h"
#include "apps/varnok64k-capture/outputs/sink.h"

namespace capture {

class FolderSink : public Sink {
 public:
  explicit FolderSink(const std::string& dir) : folder_(dir) {}

  const std::string& name() const override { return folder_.dir(); }
  std::uint64_t frames() const override { return frames_; }
  void finish() override {}
  void commit() override { folder_.commit(); }
  void abort() noexcept override { folder_.abort(); }

 protected:
  void write(std::uint64_t frame, const char* extension, const void* data, std::size_t size);

  OutputFolder folder_;
  std::uint64_t frames_ = 0;
};

// NNNNNN.json (the trace record and the 768 DAC values) and NNNNNN.bin (the raw screen or
// text cells).
class DumpSink : public FolderSink {
 public:
  using FolderSink::FolderSink;
  void frame(CapturedFrame& frame) override;

 private:
  std::string json_;
};

// NNNNNN.png, the picture a viewer sees: at the display's size times scale, shaped to 4:3
// with aspect, or at one 4:3 size for both modes. Encoded on every core, written in order.
class PngSink : public FolderSink {
 public:
  PngSink(const std::string& dir, int scale, bool aspect, std::optional<Size> size)
      : FolderSink(dir), scale_(scale), aspect_(aspect), size_(size), lanes_(dir, usable_cores()) {}
  void frame(CapturedFrame& frame) override;
  std::optional<std::uint64_t> behind() override { return lanes_.oldest(); }
  void finish() override;

 private:
  // The frames encoded so far, in order; with `wait`, every frame.
  void write_encoded(bool wait);
  void write(const std::optional<PngLanes::Encoded>& encoded);

  int scale_;
  bool aspect_;  // 4:3
  std::optional<Size> size_;
  PngLanes lanes_;
};

}  // namespace capture
