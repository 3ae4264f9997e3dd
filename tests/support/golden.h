// SPDX-License-Identifier: GPL-3.0-or-later
// The golden of the whole show, tests/golden/full_show.txt: one line a frame, "frame scene screen
// palette". Its format is defined here alone; the full-show test writes it when asked.
#pragma once

#include <string>
#include <vector>

#include "tests/support/capture_run.h"

namespace testing_support {

std::string golden_line(const TraceRecord& r);

// The golden's lines; none when the file is missing.
std::vector<std::string> read_golden();

// Writes the golden of a trace, complete under a temporary name and then renamed into place.
void write_golden(const std::vector<TraceRecord>& trace);

// Fails the test at the first frame that differs from the golden, and when the counts differ.
void expect_golden(const std::vector<TraceRecord>& trace);

}  // namespace testing_support
