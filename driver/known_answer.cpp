// The variable-key and variable-text sections: the lines of the records that
// records/ computes.
#include <cstdio>
#include <cstring>

#include "records/hex_text.h"
#include "records/known_answer_records.h"
#include "records/record_sink.h"
#include "driver/section_start.h"
#include "driver/sections.h"

namespace rijndael {

namespace {

[[noreturn]] void resultErrorExit(const CallFailure& failure) {
    char message[64];
    std::snprintf(message, sizeof message, "%s error %d", failedCallName(failure.call),
                  static_cast<int>(failure.result));
    fatalMessage(message);
}

[[noreturn]] void decryptionMismatchExit(int record, const std::uint8_t* block, int blockBytes) {
    char digits[MaxHexText];
    bytesToHex(digits, block, blockBytes);
    char message[160];
    std::snprintf(message, sizeof message,
                  "record %d: decryption gives %s, not the all-zero plaintext", record, digits);
    fatalMessage(message);
}

int clampedBlockBytes(std::int32_t blockLen) {
    const int bytes = blockLen / 8;
    return bytes < 0 ? 0 : (bytes > MaxBlockBytes ? MaxBlockBytes : bytes);
}

int clampedKeyDigits(std::int32_t keyLen) {
    const int digits = keyLen / 4;
    return digits < 0 ? 0 : (digits > MaxKeyTextLength ? MaxKeyTextLength : digits);
}

}  // namespace

void variableKeyKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                    std::int32_t blockLen, RecordSink* sink) {
    startKnownAnswerSection(report, "Variable-Key KAT", keyLen, "\r\n\r\n", sink);
    char text[128];

    const std::uint8_t zeroBlock[MaxBlockBytes] = {};
    writeBlockLine(report, zeroBlock, blockLen, "PT");

    char keyText[MaxKeyTextLength + 1];
    const int records = clampedKeyDigits(keyLen) * 4;
    for (int index = 1; index <= records; ++index) {
        variableKeyText(keyText, keyLen, index);
        const VariableKeyRecord record = variableKeyRecord(cipher, keyLen, blockLen, keyText);
        // A failed key set-up stops the run before anything of the record is written.
        if (record.failure.call == FailedCall::MakeKey) {
            resultErrorExit(record.failure);
        }
        std::snprintf(text, sizeof text, "\r\nI=%d", index);
        writeLine(report, text);
        std::snprintf(text, sizeof text, "KEY=%s", keyText);
        writeLine(report, text);
        if (record.failure.call != FailedCall::None) {
            resultErrorExit(record.failure);
        }
        writeBlockLine(report, record.ct, blockLen, "CT");
        if (record.decryptionMismatch) {
            decryptionMismatchExit(index, record.decrypted, clampedBlockBytes(blockLen));
        }
        if (sink != nullptr) {
            sink->variableKey(index, keyText, record.ct);
        }
    }
    progressWrite(" done.\r\n");
}

void variableTextKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                     std::int32_t blockLen, RecordSink* sink) {
    startKnownAnswerSection(report, "Variable-Text KAT", keyLen, "\r\n\r\n", sink);
    char text[128];

    const int keyDigits = clampedKeyDigits(keyLen);
    char keyText[MaxKeyTextLength + 1];
    std::memset(keyText, '0', static_cast<std::size_t>(keyDigits));
    keyText[keyDigits] = '\0';
    VariableTextKey key;
    makeVariableTextKey(cipher, key, keyLen, blockLen, keyText);
    std::snprintf(text, sizeof text, "KEY=%s", keyText);
    writeLine(report, text);

    std::uint8_t pt[MaxBlockBytes] = {};
    std::uint8_t ct[MaxBlockBytes] = {};
    const int records = clampedBlockBytes(blockLen) * 8;
    for (int index = 1; index <= records; ++index) {
        variableTextPlaintext(pt, blockLen, index);
        std::snprintf(text, sizeof text, "\r\nI=%d", index);
        writeLine(report, text);
        writeBlockLine(report, pt, blockLen, "PT");
        variableTextRecord(key, pt, ct);
        writeBlockLine(report, ct, blockLen, "CT");
        if (sink != nullptr) {
            sink->variableText(index, pt, ct);
        }
    }
    progressWrite(" done.\r\n");
}

}  // namespace rijndael
