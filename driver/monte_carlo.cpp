// The ECB and CBC Monte Carlo sections: the records that records/ computes,
// written once per record in the steps of their layout.
#include "driver/monte_carlo.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "cipher_api/cipher_api.h"
#include "driver/elapsed_time.h"
#include "driver/monte_carlo_pool.h"
#include "driver/section_start.h"
#include "driver/sections.h"
#include "formats/text/text_layout.h"
#include "records/record_sink.h"
#include "records/report_layout.h"
#include "text/hex.h"

namespace rijndael {

namespace {

// Any value other than DIR_ENCRYPT reads as DECRYPT.
const char* directionWord(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "ENCRYPT" : "DECRYPT";
}

// The layout of the file the section belongs to: ReportLayouts holds the ECB
// encryption, ECB decryption, CBC encryption and CBC decryption files from 4 on.
const ReportLayout& layoutOfSection(const MonteCarloSection& section) {
    // Mode adds 0 or 2 and direction adds 0 or 1, so CBC decryption gets 4 + 2 + 1 = 7.
    const int cbc = section.mode == ChainingMode::Cbc ? 2 : 0;
    const int decrypting = section.direction == DIR_DECRYPT ? 1 : 0;
    return ReportLayouts[4 + cbc + decrypting];
}

// Writes "<call> error <result>" and CR LF on the console line, after the dots
// already there, and ends the run.
[[noreturn]] void failWith(const CallFailure& failure) {
    // The message carries its own line end and goes out through consoleWrite, since fatalMessage
    // would add a second one. Quiet mode does not drop it.
    char message[64];
    std::snprintf(message, sizeof message, "%s error %d\r\n", failedCallName(failure.call),
                  static_cast<int>(failure.result));
    consoleWrite(message);
    fatalExit();
}

// Leaves the console line open: the dots of the records and the closing done text continue it.
void writeSectionStart(const MonteCarloSection& section) {
    char progress[64];
    std::snprintf(progress, sizeof progress,
                  "Executing %s MCT (%s, key %d): ", section.mode == ChainingMode::Ecb ? "ECB" : "CBC",
                  directionWord(section.direction), static_cast<int>(section.keyLen));
    progressWrite(progress);
}

void writeSectionEnd(std::chrono::milliseconds elapsed) {
    const std::string text = " done (" + elapsedTimeText(elapsed) + ").\r\n";
    progressWrite(text.c_str());
}

// The checks of a record, at the steps where its layout makes them: a failed
// makeKey after the KEY line, any other failed call before the closing line.
void checkRecord(RecordStep step, const MonteCarloRecord& values) {
    if (step == RecordStep::KeyChecked && values.failure.call == FailedCall::MakeKey) {
        failWith(values.failure);
    }
    // A failed call must end the run here, because no input is prepared for the record after it.
    if (step == RecordStep::OperationChecked && values.failure.call != FailedCall::None) {
        failWith(values.failure);
    }
}

// Writes the section of `job` to the report: its records as they become ready
// (computed here when pool is null).
void writeMonteCarloSection(ReportStream& report, MonteCarloJob& job, MonteCarloPool* pool,
                            RecordSink* sink) {
    const MonteCarloSection& section = job.section;
    const ReportLayout& layout = layoutOfSection(section);
    const bool encrypting = section.direction == DIR_ENCRYPT;
    requirePair(*job.cipher, section.keyLen, section.blockLen);
    writeSectionStart(section);
    writeText(report, sectionHeaderText(layout, section.keyLen).c_str());
    // Puts the header in the file before the first record is waited for or computed.
    flushReport(report);
    if (sink != nullptr) {
        sink->beginSection(section.keyLen, RecordValues{});
    }

    char keyText[MaxHexText];
    for (int record = 0; record < MonteCarloRecords; ++record) {
        // Nothing of this record may be read before this step is over: its input is itself
        // produced by computing the record before it. Without a pool the records are computed
        // here, one at a time and in order.
        if (pool != nullptr) {
            pool->waitFor(job, record);
        } else {
            computeMonteCarloRecord(job, record);
            // A count of finished records, not an index, hence the + 1.
            job.computed = record + 1;
        }
        const MonteCarloInput& input = job.inputs[record];
        const MonteCarloRecord& values = job.records[record];
        progressWrite(".");
        buildKeyText(keyText, input.key, section.keyLen);
        RecordValues shown;
        shown.index = record;
        shown.key = keyText;
        shown.iv = input.iv;
        // input.data is the block the record starts from and values.last the one it ends with.
        // Encrypting, they are plaintext and ciphertext; decrypting, they change places.
        shown.pt = encrypting ? input.data : values.last;
        shown.ct = encrypting ? values.last : input.data;
        writeRecord(report, layout.recordSteps, shown, section.blockLen,
                    [&](RecordStep step) { checkRecord(step, values); });
        if (sink != nullptr) {
            sink->record(shown);
        }
    }
    // Read after the loop because the duration is set only when the last record has been computed.
    writeSectionEnd(job.elapsed);
}

void runMonteCarloSection(ReportStream& report, const CipherImplementation& cipher,
                          const MonteCarloSection& section, const char* keyText, const char* blockText,
                          const char* ivText, const MonteCarloSectionRun& run) {
    // With both a pool and a job, the job was set up beforehand and the cipher, section and text
    // arguments here go unused. If either is missing, a local job is built from them and computed
    // on this thread.
    if (run.pool != nullptr && run.job != nullptr) {
        writeMonteCarloSection(report, *run.job, run.pool, run.sink);
        return;
    }
    auto job = std::make_unique<MonteCarloJob>();
    startMonteCarloJob(*job, cipher, section, keyText, blockText, ivText);
    writeMonteCarloSection(report, *job, nullptr, run.sink);
}

}  // namespace

// Writes two digits per key byte, so a 256-bit key fills 64 characters; text must also have room
// for the terminator.
void buildKeyText(char* text, const std::uint8_t* key, std::int32_t keyLen) {
    bytesToHex(text, key, keyLen / 8);
}

void startMonteCarloJob(MonteCarloJob& job, const CipherImplementation& cipher,
                        const MonteCarloSection& section, const char* keyText, const char* blockText,
                        const char* ivText) {
    // Only the address is kept, so the cipher must outlive the job.
    job.cipher = &cipher;
    job.section = section;
    job.computed = 0;
    // Has to come first: it assigns the whole input, and the conversions below then overwrite
    // parts of it. With a null ivText, as in ECB, the iv keeps the value set here.
    job.inputs[0] = monteCarloStart();
    hexToBytes(job.inputs[0].data, blockText, section.blockLen);
    if (ivText != nullptr) {
        hexToBytes(job.inputs[0].iv, ivText, section.blockLen);
    }
    hexToBytes(job.inputs[0].key, keyText, section.keyLen);
}

// Must be called for records 0, 1, 2 and so on in turn, since each call prepares the input of the
// next. After a failed record the chain stops and later records have no input.
void computeMonteCarloRecord(MonteCarloJob& job, int record) {
    if (record == 0) {
        job.started = std::chrono::steady_clock::now();
    }
    MonteCarloRecord& values = job.records[record];
    monteCarloRecord(*job.cipher, job.section, job.inputs[record], values);
    // The last record has no successor, so no input is derived from it.
    const bool last = record + 1 == MonteCarloRecords;
    if (values.failure.call == FailedCall::None && !last) {
        nextMonteCarloInput(job.section, job.inputs[record], values, job.inputs[record + 1]);
    }
    // The clock started at record 0 stops at the last record or at the first failure, rounded to
    // the nearest millisecond.
    if (values.failure.call != FailedCall::None || last) {
        job.elapsed =
            std::chrono::round<std::chrono::milliseconds>(std::chrono::steady_clock::now() - job.started);
    }
}

void ecbMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* blockText, std::int32_t blockLen, std::uint8_t direction,
            const MonteCarloSectionRun& run) {
    runMonteCarloSection(report, cipher, {ChainingMode::Ecb, direction, keyLen, blockLen}, keyText, blockText,
                         nullptr, run);
}

void cbcMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* ivText, const char* blockText, std::int32_t blockLen,
            std::uint8_t direction, const MonteCarloSectionRun& run) {
    // The block text goes before the IV here, the reverse of this function's own parameter order.
    // Both are plain character pointers, so the compiler would not notice a swap.
    runMonteCarloSection(report, cipher, {ChainingMode::Cbc, direction, keyLen, blockLen}, keyText, blockText,
                         ivText, run);
}

}  // namespace rijndael
