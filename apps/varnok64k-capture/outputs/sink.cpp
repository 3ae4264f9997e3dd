// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's trace record and picture, made once on first request and shared by every sink.
#include "apps/varnok64k-capture/outputs/sink.h"

namespace capture {

const std::string& CapturedFrame::record() {
  if (!have_record_) {
    record_.clear();
    records_.append_fields(view_, record_);
    have_record_ = true;
  }
  return record_;
}

const display::Image& CapturedFrame::picture() {
  if (!have_picture_) {
    display::render(view_, picture_);
    have_picture_ = true;
  }
  return picture_;
}

}  // namespace capture
