// The ECB and CBC Monte Carlo sections: the lines of the records that
// records/ computes, written once per record.
#include "driver/monte_carlo.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "cipher_api/cipher_api.h"
#include "cipher_api/hex_digits.h"
#include "records/hex_text.h"
#include "records/record_sink.h"
#include "driver/sections.h"

namespace rijndael {

namespace {

// Digit values for hexToBytes; a character that is no hexadecimal digit counts
// as 0 (no caller passes one).
std::uint8_t digitValue(char c) {
    const std::uint8_t value = detail::HexDigitValue[static_cast<unsigned char>(c)];
    return value == detail::NotAHexDigit ? 0 : value;
}

const char* directionWord(std::uint8_t direction) {
    return direction == DIR_ENCRYPT ? "ENCRYPT" : "DECRYPT";
}

// Writes "<call> error <result>" and CR LF on the console line, after the dots
// already there, and ends the run.
[[noreturn]] void failWith(const CallFailure& failure) {
    char message[64];
    std::snprintf(message, sizeof message, "%s error %d\r\n", failedCallName(failure.call),
                  static_cast<int>(failure.result));
    consoleWrite(message);
    fatalExit();
}

// ECB sections open with a rule of 25 '=', CBC sections with 10.
void writeSectionHeader(ReportStream& report, const MonteCarloSection& section) {
    const char* rule =
        section.mode == ChainingMode::Ecb ? "=========================" : "==========";
    char header[64];
    std::snprintf(header, sizeof header, "\r\n%s\r\n\r\nKEYSIZE=%d", rule,
                  static_cast<int>(section.keyLen));
    writeLine(report, header);
    flushReport(report);
}

void writeSectionStart(const MonteCarloSection& section) {
    char progress[64];
    std::snprintf(progress, sizeof progress, "Executing %s MCT (%s, key %d): ",
                  section.mode == ChainingMode::Ecb ? "ECB" : "CBC",
                  directionWord(section.direction), static_cast<int>(section.keyLen));
    progressWrite(progress);
}

void writeSectionEnd(std::chrono::milliseconds elapsed) {
    const std::string text = " done (" + elapsedTimeText(elapsed) + ").\r\n";
    progressWrite(text.c_str());
}

void runMonteCarloSection(ReportStream& report, const CipherImplementation& cipher,
                          const MonteCarloSection& section, const char* keyText,
                          const char* blockText, const char* ivText) {
    auto job = std::make_unique<MonteCarloJob>();
    startMonteCarloJob(*job, cipher, section, keyText, blockText, ivText);
    writeMonteCarloSection(report, *job, nullptr, nullptr);
}

}  // namespace

void hexToBytes(std::uint8_t* dst, const char* text, std::int32_t bitLength) {
    for (std::int32_t bits = bitLength, k = 0; bits > 0; bits -= 8, ++k) {
        dst[k] = static_cast<std::uint8_t>(digitValue(text[2 * k]) << 4 | digitValue(text[2 * k + 1]));
    }
}

void buildKeyText(char* text, const std::uint8_t* key, std::int32_t keyLen) {
    bytesToHex(text, key, keyLen / 8);
}

void startMonteCarloJob(MonteCarloJob& job, const CipherImplementation& cipher,
                        const MonteCarloSection& section, const char* keyText,
                        const char* blockText, const char* ivText) {
    job.cipher = &cipher;
    job.section = section;
    job.computed = 0;
    job.inputs[0] = monteCarloStart();
    hexToBytes(job.inputs[0].data, blockText, section.blockLen);
    if (ivText != nullptr) {
        hexToBytes(job.inputs[0].iv, ivText, section.blockLen);
    }
    hexToBytes(job.inputs[0].key, keyText, section.keyLen);
}

void computeMonteCarloRecord(MonteCarloJob& job, int record) {
    if (record == 0) {
        job.started = std::chrono::steady_clock::now();
    }
    MonteCarloRecord& values = job.records[record];
    monteCarloRecord(*job.cipher, job.section, job.inputs[record], values);
    const bool last = record + 1 == MonteCarloRecords;
    if (values.failure.call == FailedCall::None && !last) {
        nextMonteCarloInput(job.section, job.inputs[record], values, job.inputs[record + 1]);
    }
    if (values.failure.call != FailedCall::None || last) {
        job.elapsed = std::chrono::round<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - job.started);
    }
}

void writeMonteCarloSection(ReportStream& report, MonteCarloJob& job, MonteCarloPool* pool,
                            RecordSink* sink) {
    const MonteCarloSection& section = job.section;
    const bool encrypting = section.direction == DIR_ENCRYPT;
    const bool cbc = section.mode == ChainingMode::Cbc;
    writeSectionStart(section);
    writeSectionHeader(report, section);
    if (sink != nullptr) {
        sink->beginSection(section.keyLen);
    }

    char text[16 + MaxHexText];
    for (int record = 0; record < MonteCarloRecords; ++record) {
        if (pool != nullptr) {
            pool->waitFor(job, record);
        } else {
            computeMonteCarloRecord(job, record);
            job.computed = record + 1;
        }
        const MonteCarloInput& input = job.inputs[record];
        const MonteCarloRecord& values = job.records[record];
        progressWrite(".");
        std::snprintf(text, sizeof text, "\r\nI=%d", record);
        writeLine(report, text);
        std::snprintf(text, sizeof text, "KEY=");
        buildKeyText(text + 4, input.key, section.keyLen);
        writeLine(report, text);
        if (values.failure.call == FailedCall::MakeKey) {
            failWith(values.failure);
        }
        if (cbc) {
            writeBlockLine(report, input.iv, section.blockLen, "IV");
        }
        writeBlockLine(report, input.data, section.blockLen, encrypting ? "PT" : "CT");
        if (values.failure.call != FailedCall::None) {
            failWith(values.failure);
        }
        writeBlockLine(report, values.last, section.blockLen, encrypting ? "CT" : "PT");
        if (sink != nullptr) {
            sink->monteCarlo(record, input, values);
        }
    }
    writeSectionEnd(job.elapsed);
}

void ecbMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* blockText, std::int32_t blockLen,
            std::uint8_t direction) {
    runMonteCarloSection(report, cipher, {ChainingMode::Ecb, direction, keyLen, blockLen}, keyText,
                         blockText, nullptr);
}

void cbcMCT(ReportStream& report, const CipherImplementation& cipher, const char* keyText,
            std::int32_t keyLen, const char* ivText, const char* blockText, std::int32_t blockLen,
            std::uint8_t direction) {
    runMonteCarloSection(report, cipher, {ChainingMode::Cbc, direction, keyLen, blockLen}, keyText,
                         blockText, ivText);
}

}  // namespace rijndael
