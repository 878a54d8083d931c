// The frame of a run: the four known-answer files, then the four Monte Carlo
// files, each created, titled, filled with its three sections (key lengths
// 128, 192, 256) and closed with its rule. A file is complete before the next
// one is created. Any failure ends the process (driver/console.h): no later
// file is then created, and existing files of those names stay as they are.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"
#include "records/record_sink.h"
#include "driver/monte_carlo.h"

namespace rijndael {

// Where a run writes and reads: descriptors of the output directory and of
// the table directory (AT_FDCWD for the current directory), or the tables
// compiled into the program.
struct RunPlaces {
    int outputDirectory;
    int tablesDirectory;
    bool builtinTables = false;
};

// Writes, in this order, the variable-key, variable-text, tables and
// intermediate-value reports under the names given, with 128-bit blocks, in
// the current directory. The tables report reads table.128, table.192 and
// table.256 from the current directory, each tested and opened just before its
// own section; a missing one (a directory does not count) ends the run with
// "Table Known Answer test expects file table.<K>" and fatalExit, one that
// cannot be opened with a message naming it and the reason.
void writeKnownAnswerFiles(const CipherImplementation& cipher, const char* variableKeyName,
                           const char* variableTextName, const char* tablesName,
                           const char* intermediateValueName);

// Writes, in this order, the ECB encryption, ECB decryption, CBC encryption
// and CBC decryption Monte Carlo reports under the names given, with 128-bit
// blocks, in the current directory, one section after the other.
void writeMonteCarloFiles(const CipherImplementation& cipher, const char* ecbEncryptName,
                          const char* ecbDecryptName, const char* cbcEncryptName,
                          const char* cbcDecryptName);

// Every record is computed on `cipher`.

// The same for any block length, place and sink: the four known-answer files
// of ReportFiles, then the four Monte Carlo files, whose twelve sections are
// the jobs given (in file order; computed by pool when it is not null).
void writeKnownAnswerSet(const RunPlaces& places, const CipherImplementation& cipher,
                         std::int32_t blockLen, RecordSink* sink);
void writeMonteCarloSet(const RunPlaces& places, MonteCarloJob* const* jobs, MonteCarloPool* pool,
                        RecordSink* sink);

// The twelve Monte Carlo sections of a report set with blockLen-bit blocks,
// in file order, each at its start values (all-zero key, block and IV).
inline constexpr int MonteCarloSectionCount = 12;
void startMonteCarloSet(MonteCarloJob* const* jobs, const CipherImplementation& cipher,
                        std::int32_t blockLen);

}  // namespace rijndael
