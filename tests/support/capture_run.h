// SPDX-License-Identifier: GPL-3.0-or-later
// Runs varnok64k-capture as a user would and reads back what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "tests/support/pixels.h"
#include "tests/support/show_facts.h"

namespace testing_support {

struct TraceRecord {
  std::uint64_t frame = 0;
  double ms = 0;
  int mode = 0;
  std::string scene;
  std::string screen;                  // CRC, 8 hex digits
  std::string palette;                 // CRC, 8 hex digits
  int cursor_col = 0, cursor_row = 0;  // mode 3 only

  bool operator==(const TraceRecord&) const = default;
};

// "frame scene screen palette ms mode col,row".
void PrintTo(const TraceRecord& r, std::ostream* os);

// A row of the text screen as text_row gives it: the text, then blanks up to column 80.
inline std::string text_line(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

struct DumpedFrame {
  int mode = 0;
  std::vector<std::uint8_t> bytes;  // 64000 screen bytes or 4000 text bytes
  std::vector<int> dac;             // 768

  std::uint8_t pixel(int x, int y) const { return bytes[y * 320 + x]; }
  std::uint8_t ch(int col, int row) const { return bytes[pc::text_offset(col, row)]; }
  std::string text_row(int row) const;  // row from 1, 80 bytes
  // Pixels of one colour in the box.
  int count(int colour, Box box = {}) const { return static_cast<int>(in_colour(bytes, colour, box).size()); }
  Rgb colour(int entry) const { return {dac[entry * 3], dac[entry * 3 + 1], dac[entry * 3 + 2]}; }
};

struct CaptureResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  std::vector<TraceRecord> trace;
  std::map<std::uint64_t, DumpedFrame> dumps;  // the frames asked for with `frames`

  // Frames of one scene, in order.
  std::vector<TraceRecord> scene(const std::string& name) const;
  // The scenes in the order their frames come, each once.
  std::vector<std::string> scene_order() const;
  // The first frame of a scene (its absolute number); fails the test if absent.
  std::uint64_t first_frame(const std::string& name) const;
  // A dumped frame; fails the test, and gives a black frame, if it was not asked for.
  const DumpedFrame& dumped(std::uint64_t frame) const;
};

// A new empty folder under the system's temporary one, for the caller to remove.
std::filesystem::path make_temp_dir();

// The trace's CRC of `size` bytes that all hold `value`.
std::string filled_crc(std::size_t size, int value);

// The times of the frames whose screen differs from the frame before.
std::vector<double> change_times(const std::vector<TraceRecord>& frames);

// Each change made at emulated time at[k] first shows in the frame of the next retrace after it.
void expect_shown_after(const std::vector<double>& changes, const std::vector<double>& at);

// The records of a trace file.
std::vector<TraceRecord> read_trace(const std::string& path);

// Runs the capture tool with args, a trace always, and a dump of `frames` (the --frames syntax) when not empty.
CaptureResult run_capture(const std::vector<std::string>& args, const std::string& frames = "");

// The --frames list of these frames.
std::string frame_list(const std::vector<std::uint64_t>& frames);

// Runs any program with args; standard output and error are captured.
CaptureResult run_program(const std::string& path, const std::vector<std::string>& args);

// A run of the capture tool as run_capture gives it, made once per build for each different
// args and frames and kept on disk for every test process: the one way a suite keeps a run for
// all its tests.
const CaptureResult& cached_capture(const std::vector<std::string>& args, const std::string& frames = "");

// The whole show without a key, with the console's last screen on standard output.
const CaptureResult& full_show();

}  // namespace testing_support
