// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a selected frame's dump (JSON) or picture (PNG) as NNNNNN.ext in the folder.
#include "apps/varnok64k-capture/outputs/folder_sinks.h"

#include <cstdio>

#include "apps/varnok64k-capture/outputs/output_error.h"

namespace capture {

// Writes each selected frame as numbered files in a folder. A dump goes out at once, while a
// picture is queued in the encoding lanes and written by a later call once it is ready. finish
// waits for the pictures still in flight, so it has to come before commit.
void FolderSink::write(std::uint64_t frame, const char* extension, const void* data, std::size_t size) {
  char name[32];
  std::snprintf(name, sizeof name, "%06llu.%s", static_cast<unsigned long long>(frame), extension);
  folder_.write(name, data, size);
}

void DumpSink::frame(CapturedFrame& frame) {
  if (!frame.selected()) return;
  const pc::FrameView& view = frame.view();
  json_ = frame.record();
  // The record must come without its closing brace, which is added after the DAC values.
  json_ += ",\"dac\":[";
  for (int i = 0; i < pc::kDacBytes; ++i) {
    if (i) json_ += ',';
    json_ += std::to_string(view.dac[i]);
  }
  json_ += "]}\n";
  write(view.number, "json", json_.data(), json_.size());
  const bool graphics = view.mode == pc::kModeGraphics;
  write(view.number, "bin", graphics ? view.screen : view.text, graphics ? pc::kScreenBytes : pc::kTextBytes);
  ++frames_;
}

void PngSink::frame(CapturedFrame& frame) {
  if (!frame.selected()) return;
  const display::Image& native = frame.picture();
  const int width = size_ ? size_->width : native.width * scale_;
  // A fixed size goes before aspect, and aspect before plain scaling: 320 wide at scale 2 with
  // aspect gives 640x480.
  const int height = size_ ? size_->height : aspect_ ? width * 3 / 4 : native.height * scale_;
  // Takes what is ready without waiting, which frees lanes before the next push.
  write_encoded(false);
  // Memory stays bounded: the show waits for the oldest frame in flight.
  while (lanes_.full()) write(lanes_.take(true));
  lanes_.push(frame.view().number, native, width, height);
  ++frames_;
}

void PngSink::finish() { write_encoded(true); }

void PngSink::write_encoded(bool wait) {
  while (const auto encoded = lanes_.take(wait)) write(encoded);
}

void PngSink::write(const std::optional<PngLanes::Encoded>& encoded) {
  if (encoded) FolderSink::write(encoded->frame, "png", encoded->png->data(), encoded->png->size());
}

}  // namespace capture
