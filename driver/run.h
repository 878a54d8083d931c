// The frame of a run: the four known-answer files, then the four Monte Carlo
// files, each created, titled, filled with its three sections (key lengths
// 128, 192, 256) and closed with its rule. A file is complete before the next
// one is created. Any failure ends the process (driver/console.h): no later
// file is then created, and existing files of those names stay as they are.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_implementation.h"
#include "driver/report.h"

namespace rijndael {

class RecordSink;
struct MonteCarloJob;
class MonteCarloPool;

// Where a run writes and reads: descriptors of the output directory and of
// the table directory (CurrentDirectory for the current directory), or the
// tables compiled into the program.
struct RunPlaces {
    int outputDirectory = CurrentDirectory;
    int tablesDirectory = CurrentDirectory;
    bool builtinTables = false;
};

// What a run gives the two procedures below besides the file names. The
// default is the run with no arguments: the project's own cipher, 128-bit
// blocks, the current directory, the records computed as they are written,
// no sink.
struct KnownAnswerRun {
    RunPlaces places{};
    std::int32_t blockLen = 128;
    RecordSink* sink = nullptr;  // also receives every record written, with each file
    const CipherImplementation* cipher = &builtinCipher();  // what every record is computed on
};

struct MonteCarloRun {
    RunPlaces places{};
    std::int32_t blockLen = 128;
    // With a pool, its twelve jobs in file order, each started from the
    // section's start values (startMonteCarloSet).
    MonteCarloJob* const* jobs = nullptr;
    MonteCarloPool* pool = nullptr;
    RecordSink* sink = nullptr;
    const CipherImplementation* cipher = &builtinCipher();  // as in KnownAnswerRun; a pool's jobs
                                                            // were started on the same one
};

// Writes, in this order, the variable-key, variable-text, tables and
// intermediate-value reports under the names given (a null name: that report
// is not written). The tables report reads
// table.128, table.192 and table.256 (or the built-in tables), each tested and
// opened just before its own section; a missing one (a directory does not
// count) ends the run with "Table Known Answer test expects file table.<K>"
// and fatalExit, one that cannot be opened with a message naming it and the
// reason.
void writeKnownAnswerFiles(const char* variableKeyName, const char* variableTextName, const char* tablesName,
                           const char* intermediateValueName, const KnownAnswerRun& run = {});

// Writes, in this order, the ECB encryption, ECB decryption, CBC encryption
// and CBC decryption Monte Carlo reports under the names given, one section
// after the other, each from the all-zero key, block and IV.
void writeMonteCarloFiles(const char* ecbEncryptName, const char* ecbDecryptName, const char* cbcEncryptName,
                          const char* cbcDecryptName, const MonteCarloRun& run = {});

// The twelve Monte Carlo sections of a report set with blockLen-bit blocks,
// in file order, each at its start values (all-zero key, block and IV), on
// `cipher`.
inline constexpr int MonteCarloSectionCount = 12;
void startMonteCarloSet(MonteCarloJob* const* jobs, const CipherImplementation& cipher,
                        std::int32_t blockLen);

}  // namespace rijndael
