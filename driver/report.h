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

// A text input stream on one table file, read one character at a time.
struct TableStream {
    std::FILE* file = nullptr;
    const char* name = "";
};

// Writes text as it stands (no line end added).
void writeText(ReportStream& report, const char* text);
// Writes text followed by CR LF.
void writeLine(ReportStream& report, const char* text);
void flushReport(ReportStream& report);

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
// an error never reports success. Open reports keep what was flushed into them.
[[noreturn]] void fatalExit();

}  // namespace rijndael
