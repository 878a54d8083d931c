// The variable-key and variable-text sections: the records that records/
// computes, written in the steps of their layout.
#include <cstdio>
#include <cstring>

#include "driver/section_start.h"
#include "driver/sections.h"
#include "records/known_answer_records.h"
#include "records/record_sink.h"
#include "text/hex.h"

namespace rijndael {

namespace {

const ReportLayout& VariableKeyLayout = ReportLayouts[0];
const ReportLayout& VariableTextLayout = ReportLayouts[1];

// Reports a failed cipher call by name and result number; fatalMessage adds the line end and ends
// the run with exit code 1.
[[noreturn]] void resultErrorExit(const CallFailure& failure) {
    char message[64];
    std::snprintf(message, sizeof message, "%s error %d", failedCallName(failure.call),
                  static_cast<int>(failure.result));
    fatalMessage(message);
}

[[noreturn]] void decryptionMismatchExit(int record, const std::uint8_t* block, int blockBytes) {
    char digits[MaxHexText];
    bytesToHex(digits, block, blockBytes);
    // Room for the longest case: with a three-digit record number and the 64 digits of a 256-bit
    // block the text takes 121 characters.
    char message[160];
    std::snprintf(message, sizeof message, "record %d: decryption gives %s, not the all-zero plaintext",
                  record, digits);
    fatalMessage(message);
}

// Converts bits to whole bytes and limits the result to 0 .. MaxBlockBytes, so it can bound loops
// and buffer accesses for any length: 192 gives 24, 512 gives 32 and a negative length gives 0.
int clampedBlockBytes(std::int32_t blockLen) {
    const int bytes = blockLen / 8;
    return bytes < 0 ? 0 : (bytes > MaxBlockBytes ? MaxBlockBytes : bytes);
}

// One hexadecimal digit stands for four bits, so 192 gives 48. The upper limit leaves the last
// element of a MaxKeyTextLength + 1 buffer for the terminator.
int clampedKeyDigits(std::int32_t keyLen) {
    const int digits = keyLen / 4;
    return digits < 0 ? 0 : (digits > MaxKeyTextLength ? MaxKeyTextLength : digits);
}

// The checks of a variable-key record, at the steps where its layout makes them.
void checkVariableKey(RecordStep step, const VariableKeyRecord& record, int index, std::int32_t blockLen) {
    switch (step) {
        case RecordStep::KeyChecked:
            // Only a makeKey failure is reported at this step; a failure of another call stays
            // pending until OperationChecked.
            if (record.failure.call == FailedCall::MakeKey) {
                resultErrorExit(record.failure);
            }
            break;
        case RecordStep::OperationChecked:
            if (record.failure.call != FailedCall::None) {
                resultErrorExit(record.failure);
            }
            break;
        case RecordStep::DecryptionChecked:
            if (record.decryptionMismatch) {
                decryptionMismatchExit(index, record.decrypted, clampedBlockBytes(blockLen));
            }
            break;
        case RecordStep::Line:
        case RecordStep::TableRead: break;
    }
}

}  // namespace

// Writes one record per key bit, each with its own key text and the same zero plaintext, which is
// therefore given once in the section's opening.
void variableKeyKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                    std::int32_t blockLen, RecordSink* sink) {
    requirePair(cipher, keyLen, blockLen);
    const std::uint8_t zeroBlock[MaxBlockBytes] = {};
    RecordValues opening;
    opening.pt = zeroBlock;
    startKnownAnswerSection(report, VariableKeyLayout, "Variable-Key KAT", keyLen, blockLen, opening, sink);

    char keyText[MaxKeyTextLength + 1];
    // Four records per key digit: a 128-bit key has 32 digits and so gets 128 records.
    const int records = clampedKeyDigits(keyLen) * 4;
    for (int index = 1; index <= records; ++index) {
        variableKeyText(keyText, keyLen, index);
        // The whole record is computed before its first line is written; a failure is only stored
        // in it and comes out at the check steps inside writeRecord.
        const VariableKeyRecord record = variableKeyRecord(cipher, keyLen, blockLen, keyText);
        RecordValues values;
        values.index = index;
        values.key = keyText;
        values.ct = record.ct;
        writeRecord(report, VariableKeyLayout.recordSteps, values, blockLen,
                    [&](RecordStep step) { checkVariableKey(step, record, index, blockLen); });
        // A record whose check ended the run never gets here, so the sink is not handed it.
        if (sink != nullptr) {
            sink->record(values);
        }
    }
    progressWrite(" done.\r\n");
}

// The reverse of the variable-key section: one key is prepared before the loop and serves all
// records, while the plaintext changes with the index.
void variableTextKAT(ReportStream& report, const CipherImplementation& cipher, std::int32_t keyLen,
                     std::int32_t blockLen, RecordSink* sink) {
    requirePair(cipher, keyLen, blockLen);
    const int keyDigits = clampedKeyDigits(keyLen);
    char keyText[MaxKeyTextLength + 1];
    // The clamped digit count keeps both the fill and the terminator after it inside keyText,
    // whatever keyLen is.
    std::memset(keyText, '0', static_cast<std::size_t>(keyDigits));
    keyText[keyDigits] = '\0';
    VariableTextKey key;
    makeVariableTextKey(cipher, key, keyLen, blockLen, keyText);
    RecordValues opening;
    opening.key = keyText;
    startKnownAnswerSection(report, VariableTextLayout, "Variable-Text KAT", keyLen, blockLen, opening, sink);

    std::uint8_t pt[MaxBlockBytes] = {};
    std::uint8_t ct[MaxBlockBytes] = {};
    // One record per block bit: 192 bits are 24 bytes and give 192 records.
    const int records = clampedBlockBytes(blockLen) * 8;
    for (int index = 1; index <= records; ++index) {
        variableTextPlaintext(pt, blockLen, index);
        variableTextRecord(key, pt, ct);
        RecordValues values;
        values.index = index;
        values.pt = pt;
        values.ct = ct;
        // The callback is empty because this loop holds no failure record to test at the check
        // steps.
        writeRecord(report, VariableTextLayout.recordSteps, values, blockLen, [](RecordStep) {});
        if (sink != nullptr) {
            sink->record(values);
        }
    }
    progressWrite(" done.\r\n");
}

}  // namespace rijndael
