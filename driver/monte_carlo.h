// The Monte Carlo sections: each writes its header, then 400 records computed
// by records/ (10,000 chained operations each), and one console line: the
// Executing text, a dot per record, " done (<elapsedTimeText>)." and CR LF.
// Every cipher call is checked (makeKey and cipherInit: RESULT_OK; a block
// operation: blockLen bits); on a failure the section writes "makeKey error
// %d", "cipherInit error %d", "blockEncrypt error %d" or "blockDecrypt error
// %d" right after the dots and calls fatalExit, leaving the report as far as
// it was flushed.
//
// A section's records are computed into a MonteCarloJob, either by the writer
// itself just before it writes each record, or ahead of it by the threads of a
// MonteCarloPool. Either way one thread writes the reports and the console in
// order, so the files and the console are the same for any number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <locale>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/monte_carlo_records.h"
#include "records/report_set.h"
#include "driver/report.h"

namespace rijndael {

class RecordSink;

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
                        const MonteCarloSection& section, const char* keyText,
                        const char* blockText, const char* ivText);

// Computes record `record` of the job (the records before it are done).
void computeMonteCarloRecord(MonteCarloJob& job, int record);

// Threads that compute whole jobs ahead of the writer, the first job first.
// At most `threads` jobs are computed at once. stop() (and the destructor)
// ends the computing at the next record boundary.
class MonteCarloPool {
public:
    MonteCarloPool(std::vector<MonteCarloJob*> jobs, unsigned threads);
    ~MonteCarloPool();
    MonteCarloPool(const MonteCarloPool&) = delete;
    MonteCarloPool& operator=(const MonteCarloPool&) = delete;

    // Waits until `record` of `job` (one of the pool's jobs) is computed.
    void waitFor(const MonteCarloJob& job, int record);
    void stop();

private:
    void work();

    std::vector<MonteCarloJob*> jobs_;
    std::atomic<std::size_t> nextJob_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable progress_;
    std::vector<std::jthread> threads_;
};

// Writes the section of `job` to the report: its records as they become ready
// (computed here when pool is null). sink, when given, receives every record.
void writeMonteCarloSection(ReportStream& report, MonteCarloJob& job, MonteCarloPool* pool,
                            RecordSink* sink);

// Writes the first keyLen / 8 bytes of key as upper-case hexadecimal digits
// ("%.2X" per byte) followed by a NUL: 32, 48 or 64 digits for 128, 192 or 256
// bits. text holds keyLen / 4 + 1 characters.
void buildKeyText(char* text, const std::uint8_t* key, std::int32_t keyLen);

// The user's locale, from the environment (LC_ALL, LC_TIME, LANG); the classic
// "C" locale when the environment names one that is not installed.
std::locale userLocale();

// elapsedTimeText (driver/sections.h) with a given locale, so that tests can pick it.
std::string elapsedTimeText(std::chrono::milliseconds elapsed, const std::locale& locale);

}  // namespace rijndael
