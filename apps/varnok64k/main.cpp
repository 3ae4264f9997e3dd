// varnok64k: plays the show. For now it has no window and plays on the emulated clock.
#include <cstdio>

#include "display/display.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

class HeadlessHost : public pc::Host {
 public:
  void frame(const pc::FrameView&) override {}
};

}  // namespace

int main() {
  std::fputs("varnok64k: no window yet, playing headless\n", stderr);
  HeadlessHost host;
  const int status = pc::run(host, scene64k::main);
  const std::string text = display::console_utf8(pc::machine().text.data());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return status;
}
