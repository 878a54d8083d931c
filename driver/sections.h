// The six section procedures, each writing one section of a report for one
// key length. Each computes its records with the functions of records/ and
// writes their lines in the steps of their layout (records/report_layout.h);
// a sink, when given, receives the values of every record written.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"
#include "driver/report.h"
#include "driver/table_reader.h"

namespace rijndael {

class RecordSink;
struct MonteCarloJob;
class MonteCarloPool;

// Each computes its records on `cipher`.
//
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
void intermediateValueKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                          std::int32_t blockLen, RecordSink* sink = nullptr);
// Tables: 128 records read from `table` (note the order: block length first).
// A record whose line ends where a shorter block's bytes end also gets a line
// on standard error saying that the table is most likely one for that block.
void tablesKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t blockLen,
               std::int32_t keyLen, TableStream& table, RecordSink* sink = nullptr);

// Where a Monte Carlo section's records come from besides its start texts,
// and where they go besides the report.
struct MonteCarloSectionRun {
    // The section as a pool computes it ahead of the writer, started from the
    // same texts; without a pool the records are computed here, each just
    // before it is written.
    MonteCarloJob* job = nullptr;
    MonteCarloPool* pool = nullptr;
    RecordSink* sink = nullptr;
};

// Monte Carlo sections: the header, 400 records, and one console line (the
// Executing text, a dot per record, " done (<elapsed time>)." and CR LF).
// Every cipher call is checked; a failure writes "<call> error <result>"
// right after the dots and calls fatalExit, leaving the report as far as it
// was flushed.
void ecbMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* blockText, std::int32_t blockLen, std::uint8_t direction,
            const MonteCarloSectionRun& run = {});
void cbcMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* ivText, const char* blockText, std::int32_t blockLen,
            std::uint8_t direction, const MonteCarloSectionRun& run = {});

}  // namespace rijndael
