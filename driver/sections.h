// The six section procedures, each writing one section of a report for one
// key length, and the helpers the Monte Carlo sections share. Each computes
// its records with the functions of records/ and writes their lines; a sink,
// when given, receives the values of every record written.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cipher_api/cipher_implementation.h"
#include "driver/report.h"
#include "driver/table_reader.h"

namespace rijndael {

class RecordSink;

// Variable key: keyLen records, each checked (makeKey, cipherInit and
// blockEncrypt results; the closing decryption must give the zero block). A
// failure writes its message on the console line and calls fatalExit.
void variableKeyKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                    std::int32_t blockLen, RecordSink* sink = nullptr);
// Variable text: blockLen records; no result is examined.
void variableTextKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                     std::int32_t blockLen, RecordSink* sink = nullptr);
// Intermediate values; no result is examined. Lengths without a round count
// write the progress text and nothing else.
void intermediateValueKAT(ReportStream& report, const CipherImplementation& cipher,
                          std::int32_t keyLen, std::int32_t blockLen, RecordSink* sink = nullptr);
// Tables: 128 records read from `table` (note the order: block length first).
void tablesKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t blockLen,
               std::int32_t keyLen, TableStream& table, RecordSink* sink = nullptr);

// Every section computes its records on `cipher`.

// Monte Carlo sections, computed record by record as they are written.
void ecbMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* blockText, std::int32_t blockLen,
            std::uint8_t direction);
void cbcMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* ivText, const char* blockText, std::int32_t blockLen,
            std::uint8_t direction);

// Decodes hexadecimal text into bytes: (bitLength + 7) / 8 bytes for a positive
// bitLength, from two characters each, high nibble first; a character that is
// no hexadecimal digit counts as 0.
void hexToBytes(std::uint8_t* dst, const char* text, std::int32_t bitLength);

// The console text of a section's duration, in the user's locale time format.
std::string elapsedTimeText(std::chrono::milliseconds elapsed);

}  // namespace rijndael
