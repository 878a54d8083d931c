// Reading a text report: its bytes into a read::ReportDocument, and the
// layout observations that only the text shows (line ends, case of the
// digits, the title, blank lines and rules, the closing rule), all measured
// against the layout of records/report_layout.h that the writer follows.
//
// Robust against any bytes: every line is looked at within its own bounds,
// no count or length written in the file is trusted for reading, and a line
// far longer than any report line, or holding bytes that are not text, gives a
// finding with the line echoed escaped (text/escape.h), never a crash.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/read_report.h"

namespace rijndael {

// Longer lines are reported and otherwise ignored: the longest line of any
// report (a KEY line of 64 digits, the tables description) is far shorter.
inline constexpr std::size_t MaxReportLine = 1024;
// Lines read at most; a report of 256-bit blocks has about 10,000. The rest of
// a longer file is reported as one finding and not read.
inline constexpr std::size_t MaxReportLines = 200000;

// Reads `bytes`, the whole content of the file called `fileName` (its name
// without directories decides the kind when no FILENAME line names one).
// The result's whyNotAReport is set when the bytes are empty, name no report
// and are not called like one, or show nothing of a report at all.
read::ReportDocument readTextReport(std::string_view bytes, std::string_view fileName);

}  // namespace rijndael
