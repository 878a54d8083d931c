// Report streams, table streams, the block line, the console convention and the
// fatal exit shared by every test procedure.
//
// Every write to a report is checked: a report that cannot be created, written,
// flushed or closed writes a message naming the file and the system's reason on
// the console line and ends the run through fatalExit, so a run whose files are
// incomplete never ends with exit code 0.
#pragma once

#include <cstdint>
#include <cstdio>

namespace rijndael {

// A buffered 8-bit text output stream on one report file.
struct ReportStream {
    std::FILE* file = nullptr;
    const char* name = "";
};

// A text input stream on one table file, read one character at a time
// (driver/table_reader.h).
struct TableStream {
    std::FILE* file = nullptr;
    const char* name = "";
    bool atEnd = false;  // the end of the file (or a 0x1A inside it) has been met
    int error = 0;       // errno of a failed read; 0 while every read has worked
};

// Creates the report file `name` in the current directory (an existing file is
// truncated) and opens `report` on it; `name` must outlive the stream. On
// failure writes "Cannot create report file <name>: <reason>" on the console
// line and calls fatalExit.
void openReport(ReportStream& report, const char* name);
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
void writeBlockLine(ReportStream& report, const std::uint8_t* block, std::int32_t bits,
                    const char* name);

// Writes text on standard output, visible at once.
void consoleWrite(const char* text);

// Writes "* hit <enter> to exit...", reads standard input up to and including
// the next line end (or to its end), then writes CR LF.
void waitForEnter();

// waitForEnter, then ends the process with exit code 1: a run that stopped on
// an error never reports success. Open reports keep what was flushed into them;
// text written after the last flush does not reach the file.
[[noreturn]] void fatalExit();

// Writes message and CR LF on the console line, then calls fatalExit.
[[noreturn]] void fatalMessage(const char* message);

// Writes message and CR LF on the console line and ends the process at once
// with exit code 1, without the prompt: the end of a run on a table byte that
// is not hexadecimal. Open reports keep what was flushed into them.
[[noreturn]] void exitAtOnce(const char* message);

}  // namespace rijndael
