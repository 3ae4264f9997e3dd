// varnok64k-capture: the show on an emulated clock that never waits, written out exactly.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <system_error>

#include "apps/varnok64k-capture/capture_host.h"
#include "apps/varnok64k-capture/output_error.h"
#include "apps/varnok64k-capture/outputs.h"
#include "apps/varnok64k-capture/stop_signal.h"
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

int interrupted(int signal) {
  fail(0, std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + "; unfinished outputs removed");
  return 128 + signal;
}

// Runs the show into every output; the status to exit with. shows_status: it is the show's
// own, every output having been written (or, for a failing show, removed).
int capture_show(const capture::Settings& settings, const pc::RunOptions& options, bool& shows_status) {
  try {
    capture::CaptureHost host(settings);
    const int status = pc::run(host, scene64k::main, options);
    // The show's own failure wins over anything the outputs would say; they are removed.
    if (status == 0)
      host.finish();
    else
      fail(status, "the show ended with status " + std::to_string(status));
    shows_status = true;
    return status;
  } catch (const capture::Interrupted& e) {
    return interrupted(e.signal);
  } catch (const capture::OutputError& e) {
    // An encoder killed by the same Ctrl+C fails first.
    if (capture::stop_signal()) return interrupted(capture::stop_signal());
    return fail(kOutputFailed, e.what());
  } catch (const std::bad_alloc&) {
    return fail(kOutputFailed, "out of memory");
  } catch (const std::system_error& e) {
    return fail(kOutputFailed, "cannot start a thread: " + e.code().message());
  }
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
  if (const std::string error = capture::check_outputs(settings); !error.empty()) return fail(kBadOption, error);

  pc::RunOptions run_options;
  run_options.failing_allocation = fail_alloc;
  if (key_at_ms) run_options.key_at = static_cast<pc::Ticks>(std::llround(*key_at_ms * pc::kTicksPerMs));

  capture::catch_stop_signals();
  bool shows_status = false;
  const int status = capture_show(settings, run_options, shows_status);
  if (!shows_status) return status;
  if (console) {
    const std::string text = display::console_utf8(pc::machine().text.data());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) return fail(kOutputFailed, "standard output: write failed");
  }
  return status;
}
