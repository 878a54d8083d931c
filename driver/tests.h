// The six test procedures, each writing one section of a report for one key
// length, and the helpers the Monte Carlo tests share.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "driver/report.h"

namespace rijndael {

void variableKeyKAT(ReportStream& report, std::int32_t keyLen, std::int32_t blockLen);
void variableTextKAT(ReportStream& report, std::int32_t keyLen, std::int32_t blockLen);
void intermediateValueKAT(ReportStream& report, std::int32_t keyLen, std::int32_t blockLen);
// Note the order: block length first.
void tablesKAT(ReportStream& report, std::int32_t blockLen, std::int32_t keyLen, TableStream& table);

void ecbMCT(ReportStream& report, const char* keyText, std::int32_t keyLen, const char* blockText,
            std::int32_t blockLen, std::uint8_t direction);
void cbcMCT(ReportStream& report, const char* keyText, std::int32_t keyLen, const char* ivText,
            const char* blockText, std::int32_t blockLen, std::uint8_t direction);

// Decodes hexadecimal text into bytes: (bitLength + 7) / 8 bytes for a positive
// bitLength, from two characters each, high nibble first.
void hexToBytes(std::uint8_t* dst, const char* text, std::int32_t bitLength);

// The console text of a section's duration, in the user's locale time format.
std::string elapsedTimeText(std::chrono::milliseconds elapsed);

}  // namespace rijndael
