// The records of one Monte Carlo section, computed into a MonteCarloJob,
// either by the writer itself just before it writes each record (ecbMCT and
// cbcMCT, driver/sections.h) or ahead of it by the threads of a
// MonteCarloPool (driver/monte_carlo_pool.h). Either way one thread writes
// the reports and the console in order, so the files and the console are the
// same for any number of threads.
#pragma once

#include <chrono>
#include <cstdint>

#include "records/monte_carlo_records.h"
#include "records/report_set.h"

namespace rijndael {

// One section's records, from its start values on.
struct MonteCarloJob {
    const CipherImplementation* cipher = nullptr;  // what the records are computed on
    MonteCarloSection section;
    MonteCarloInput inputs[MonteCarloRecords];  // inputs[i]: what record i starts from
    MonteCarloRecord records[MonteCarloRecords];
    // Records 0 .. computed - 1 are done; a record with a failure counts as
    // done and ends the section's computing.
    int computed = 0;
    std::chrono::steady_clock::time_point started;
    std::chrono::milliseconds elapsed{0};  // from the start of record 0 to the end of the last one
};

// Sets up a job on `cipher` from the section's start texts: keyLen / 4 key digits, blockLen
// / 4 digits of the first data block and (CBC) of the IV.
void startMonteCarloJob(MonteCarloJob& job, const CipherImplementation& cipher,
                        const MonteCarloSection& section, const char* keyText, const char* blockText,
                        const char* ivText);

// Computes record `record` of the job (the records before it are done).
void computeMonteCarloRecord(MonteCarloJob& job, int record);

// Writes the first keyLen / 8 bytes of key as upper-case hexadecimal digits
// ("%.2X" per byte) followed by a NUL: 32, 48 or 64 digits for 128, 192 or 256
// bits. text holds keyLen / 4 + 1 characters.
void buildKeyText(char* text, const std::uint8_t* key, std::int32_t keyLen);

}  // namespace rijndael
