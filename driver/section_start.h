// The opening of a known-answer section: its progress text on the console,
// its header and opening lines in the report, and the sink told.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"
#include "driver/report.h"

namespace rijndael {

// Writes "Executing <test> (key <keyLen>): " as progress, then the layout's
// section header, flushed, then its opening lines showing `opening`.
void startKnownAnswerSection(ReportStream& report, const ReportLayout& layout, const char* test,
                             std::int32_t keyLen, std::int32_t blockLen, const RecordValues& opening,
                             RecordSink* sink);

// Ends the run (fatalMessage) when `cipher` does not declare the pair: "The
// cipher <name> does not support <keyLen>-bit keys with <blockLen>-bit
// blocks". The project's cipher declares all nine.
void requirePair(const CipherImplementation& cipher, std::int32_t keyLen, std::int32_t blockLen);

// "Executing <test> (key <keyLen>): " alone, for a section that may then stop
// before its header.
void writeKnownAnswerProgress(const char* test, std::int32_t keyLen);

}  // namespace rijndael
