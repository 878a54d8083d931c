// The opening of a known-answer section: its progress text on the console,
// its header in the report, flushed, and the sink told.
#pragma once

#include <cstdint>

#include "driver/report.h"

namespace rijndael {

class RecordSink;

// Writes "Executing <test> (key <keyLen>): " as progress, then the header
// "\r\n==========\r\n\r\nKEYSIZE=<keyLen>" followed by `headerEnd` (the
// known-answer sections end it with one or two line ends).
void startKnownAnswerSection(ReportStream& report, const char* test, std::int32_t keyLen,
                             const char* headerEnd, RecordSink* sink);

// "Executing <test> (key <keyLen>): " alone, for a section that may then stop
// before its header.
void writeKnownAnswerProgress(const char* test, std::int32_t keyLen);

}  // namespace rijndael
