// SPDX-License-Identifier: GPL-3.0-or-later
// varnok64k-trace.wasm: the show on an emulated clock that never waits, as the capture tool
// runs it, writing each frame as the golden's line: "frame scene screen-CRC palette-CRC".
// tests/web/trace.mjs runs it under node, so that the wasm build is held to the native frames.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/varnok64k-web/crc32.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

class TraceHost : public pc::Host {
 public:
  void frame(const pc::FrameView& view) override {
    const bool graphics = view.mode == pc::kModeGraphics;
    const std::uint32_t screen =
        web::crc32(graphics ? view.screen : view.text, graphics ? pc::kScreenBytes : pc::kTextBytes);
    const std::uint32_t palette = web::crc32(view.dac, pc::kDacBytes);
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%llu %s %08x %08x\n", static_cast<unsigned long long>(view.number),
                                view.scene, static_cast<unsigned>(screen), static_cast<unsigned>(palette));
    lines_.append(line, static_cast<std::size_t>(n));
  }

  const std::string& lines() const { return lines_; }

 private:
  std::string lines_;
};

std::string trace;

}  // namespace

// The whole show's lines, NUL-terminated; key_at_frame < 0: no key.
extern "C" EMSCRIPTEN_KEEPALIVE const char* varnok_trace(double key_at_frame) {
  TraceHost host;
  pc::RunOptions options;
  // As the capture tool's --key-at-frame: the key is waiting from the moment the frame is shown.
  if (key_at_frame >= 0) options.key_at_frame = static_cast<std::uint64_t>(key_at_frame);
  pc::run(host, scene64k::main, options);
  trace = host.lines();
  return trace.c_str();
}
