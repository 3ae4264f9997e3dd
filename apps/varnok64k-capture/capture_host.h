// SPDX-License-Identifier: GPL-3.0-or-later
// The capture tool's host: the emulated clock never waits, every frame goes to the
// outputs the settings ask for.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/varnok64k-capture/options/settings.h"
#include "apps/varnok64k-capture/outputs/sink.h"
#include "apps/varnok64k-capture/outputs/trace.h"
#include "apps/varnok64k-capture/progress.h"
#include "display/display.h"
#include "pc/machine.h"

namespace capture {

// Every output is complete under its name when finish() returns, or absent: a host
// destroyed before that removes what its sinks wrote.
class CaptureHost : public pc::Host {
 public:
  // Opens every output; throws OutputError.
  explicit CaptureHost(const Settings& settings);
  CaptureHost(const CaptureHost&) = delete;
  CaptureHost& operator=(const CaptureHost&) = delete;

  // Throws OutputError, or Interrupted once a stop signal has come.
  void frame(const pc::FrameView& view) override;
  // Completes every output, calls before_commit, and renames every output into place; an
  // output that got no frame is an error. Throws OutputError or Interrupted, and whatever
  // before_commit throws, with nothing renamed.
  void finish(const std::function<void()>& before_commit);
  // Frames the show has shown so far.
  std::uint64_t frames() const { return frames_; }

 private:
  // The frames of the show, from the first, that every output holds complete.
  std::uint64_t complete();

  Settings settings_;
  std::optional<std::uint64_t> last_frame_;
  bool counts_every_frame_;
  std::uint64_t frames_ = 0;
  std::vector<std::unique_ptr<Sink>> sinks_;
  TraceRecords records_;
  std::string record_;
  display::Image picture_;
  Progress progress_;
};

}  // namespace capture
