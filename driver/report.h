// Report streams and the block line shared by every section procedure.
//
// Every write to a report is checked: a report that cannot be created, written,
// flushed or closed writes a message naming the file and the system's reason on
// the console line and ends the run through fatalExit, so a run whose files are
// incomplete never ends with exit code 0.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/console.h"
#include "records/record_sink.h"
#include "records/report_layout.h"

namespace rijndael {

// The directory descriptor that stands for the current directory (AT_FDCWD).
extern const int CurrentDirectory;

// A buffered 8-bit text output stream on one report file.
struct ReportStream {
    std::FILE* file = nullptr;
    const char* name = "";
};

// Creates the report file `name` in the directory `directory` (a descriptor
// open on it; AT_FDCWD for the current directory), truncating an existing
// file, and opens `report` on it; `name` must outlive the stream. On failure
// writes "Cannot create report file <name>: <reason>" on the console line and
// calls fatalExit.
void openReport(ReportStream& report, const char* name, int directory = CurrentDirectory);
// Flushes and closes the file; report.file is null afterwards. On failure
// writes "Cannot close report file <name>: <reason>" and calls fatalExit.
void closeReport(ReportStream& report);

// Writes text as it stands (no line end added).
void writeText(ReportStream& report, const char* text);
// Writes text followed by CR LF.
void writeLine(ReportStream& report, const char* text);
void flushReport(ReportStream& report);
// writeText, writeLine and flushReport end the run on a failed write or flush:
// "Cannot write report file <name>: <reason>" on the console line, then
// fatalExit. A failure of a buffered write may show only at the next flush.

// Writes name, "=", the first bits / 8 bytes of block as upper-case hexadecimal
// digits and CR LF, then flushes. Fewer than 8 bits write the name, "=" and CR LF.
void writeBlockLine(ReportStream& report, const std::uint8_t* block, std::int32_t bits, const char* name);

// Writes `line` of the layout showing its value of `values`, and flushes when
// the layout flushes that line.
void writeLayoutLine(ReportStream& report, const LineLayout& line, const RecordValues& values,
                     std::int32_t blockLen);

// Writes a record step by step as its layout orders them: each line through
// writeLayoutLine, and at each other step calls check(step), which ends the
// run when the result checked there is wrong. The values are read as each
// line is written, so a check may fill in those of the lines after it.
template <class Check>
void writeRecord(ReportStream& report, std::span<const RecordStepLayout> steps, const RecordValues& values,
                 std::int32_t blockLen, Check&& check) {
    for (const RecordStepLayout& step : steps) {
        if (step.step == RecordStep::Line) {
            writeLayoutLine(report, *step.line, values, blockLen);
        } else {
            check(step.step);
        }
    }
}

}  // namespace rijndael
