// varnok64k-capture: the show on an emulated clock that never waits, written out exactly.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>

#include "apps/varnok64k-capture/capture_host.h"
#include "display/display.h"
#include "pc/process.h"
#include "scene64k/main64k.h"

namespace {

constexpr int kBadOption = 2;
constexpr int kOutputFailed = 3;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "varnok64k-capture: %s\n", message.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders Varnok 64K on the emulated PC as fast as the machine allows."};
  capture::Settings settings;
  std::optional<std::string> frames;
  std::optional<double> key_at_ms;
  int fail_alloc = 0;
  bool console = false;
  capture::VideoSettings video;
  std::string size;

  app.add_option("--trace", settings.trace_path, "one JSON record per frame (- for standard output)");
  app.add_option("--dump", settings.dump_dir, "raw screen, palette and record of each selected frame");
  app.add_option("--png", settings.png_dir, "a PNG of each selected frame");
  app.add_option("--scale", settings.scale, "PNG scale factor")->check(CLI::Range(1, 16));
  app.add_flag("--aspect", settings.aspect, "shape PNGs to 4:3, as a monitor showed them");
  CLI::Option* video_option = app.add_option("--video", video.path, "the selected frames as a video: .mkv or .avi lossless (FFV1), .mp4 (H.264)");
  app.add_option("--size", size, "video frame size WxH, 4:3 as a viewer sees it (default 1440x1080)")
      ->needs(video_option);
  app.add_option("--fps", video.fps, "video frame rate, made by dropping frames evenly (default: the VGA's 70.086)")
      ->check(CLI::Range(1, 70))
      ->needs(video_option);
  app.add_option("--contact-sheet", settings.contact_sheet_path, "one PNG with a labelled thumbnail of every scene");
  app.add_option("--frames", frames, "frames to write: N, A-B, A- and comma-separated lists");
  app.add_option("--key-at-frame", settings.key_at_frame, "a key arrives when frame N is shown")
      ->check(CLI::Range(0.0, 1e9));
  app.add_option("--key-at-ms", key_at_ms, "a key arrives at emulated time T (ms)")->check(CLI::Range(0.0, 1e9));
  app.add_option("--until-frame", settings.until_frame, "end the run once frame N is written, as a viewer who stops")
      ->check(CLI::Range(0.0, 1e9));
  app.add_option("--fail-alloc", fail_alloc, "the K-th 64000-byte allocation fails")->check(CLI::Range(1, 2));
  app.add_flag("--console", console, "at the end, print the console's last text screen");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(kBadOption, e.what());
  }
  if (frames) {
    std::string error;
    auto selection = capture::FrameSelection::parse(*frames, error);
    if (!selection) return fail(kBadOption, "--frames: " + error);
    settings.frames = *selection;
  }
  // NaN passes every range check.
  if (key_at_ms && std::isnan(*key_at_ms)) return fail(kBadOption, "--key-at-ms: not a number");
  if (!size.empty()) {
    std::string error;
    const auto parsed = capture::parse_size(size, error);
    if (!parsed) return fail(kBadOption, "--size: " + error);
    video.width = parsed->width;
    video.height = parsed->height;
  }
  if (!video.path.empty()) {
    const std::string error = capture::check_video_settings(video);
    if (!error.empty()) return fail(kBadOption, "--video: " + error);
    settings.video = video;
  }

  pc::RunOptions run_options;
  run_options.failing_allocation = fail_alloc;
  if (key_at_ms) run_options.key_at = static_cast<pc::Ticks>(std::llround(*key_at_ms * pc::kTicksPerMs));

  int status;
  try {
    capture::CaptureHost host(settings);
    status = pc::run(host, scene64k::main, run_options);
    host.finish();
  } catch (const capture::OutputError& e) {
    return fail(kOutputFailed, e.what());
  }
  if (console) {
    const std::string text = display::console_utf8(pc::machine().text.data());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) return fail(kOutputFailed, "standard output: write failed");
  }
  return status;
}
