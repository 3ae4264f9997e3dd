// SPDX-License-Identifier: GPL-3.0-or-later
// Where the capture writes: each output is a sink with four steps. Opening (its constructor)
// creates it under a temporary name before the show starts; frame() takes each frame;
// finish() completes it, still under that name; commit() renames it into place. abort(),
// also what destroying an uncommitted sink does, removes everything it wrote.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "apps/varnok64k-capture/outputs/output_file.h"
#include "apps/varnok64k-capture/outputs/trace.h"
#include "display/display.h"
#include "pc/machine.h"

namespace capture {

// One frame as the sinks see it: the trace record and the picture are made once, for the
// first sink that asks.
class CapturedFrame {
 public:
  CapturedFrame(const pc::FrameView& view, bool selected, TraceRecords& records, std::string& record,
                display::Image& picture)
      : view_(view), selected_(selected), records_(records), record_(record), picture_(picture) {}

  const pc::FrameView& view() const { return view_; }
  // In the --frames selection.
  bool selected() const { return selected_; }
  // The trace record without its closing brace.
  const std::string& record();
  // The picture at the display's own size.
  const display::Image& picture();

 private:
  const pc::FrameView& view_;
  bool selected_;
  TraceRecords& records_;
  std::string& record_;
  display::Image& picture_;
  bool have_record_ = false, have_picture_ = false;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // The output's name as the user gave it.
  virtual const std::string& name() const = 0;
  // Each frame of the show, in order; throws OutputError.
  virtual void frame(CapturedFrame& frame) = 0;
  // Frames taken so far: an output without any is an error, never an empty success.
  virtual std::uint64_t frames() const = 0;
  // For an output written behind the show (a video's encoders): the number of the show's
  // first frame not yet complete in it; nullopt when every frame handed over is.
  virtual std::optional<std::uint64_t> behind() { return std::nullopt; }
  // What finish() calls a few times a second while it waits on work behind the show: what it
  // is doing, and how many of its frames are complete of how many.
  using Report = std::function<void(const char* doing, std::uint64_t done, std::uint64_t total)>;
  void report_to(Report report) { report_ = std::move(report); }
  // Called only for a sink that took a frame. Throws OutputError.
  virtual void finish() = 0;
  // Throws OutputError.
  virtual void commit() = 0;
  virtual void abort() noexcept = 0;

 protected:
  Report report_ = [](const char*, std::uint64_t, std::uint64_t) {};
};

// A sink that writes one file.
class FileSink : public Sink {
 public:
  explicit FileSink(const std::string& path) : file_(path) {}

  const std::string& name() const override { return file_.target(); }
  std::uint64_t frames() const override { return frames_; }
  void commit() override { file_.commit(); }
  void abort() noexcept override { file_.abort(); }

 protected:
  OutputFile file_;
  std::uint64_t frames_ = 0;  // taken
};

}  // namespace capture
