#include <string>
#include <vector>

#include "check/kind_checks.h"
#include "records/known_answer_records.h"
#include "records/report_set.h"

// The variable-key, variable-text and tables files. A record whose input line
// differs from the pattern of its file is reported at that line; its result is
// then accepted when it holds for the expected inputs or for the ones written,
// so that one wrong input line gives one finding, not two.

namespace rijndael::check {

namespace {

std::string failureText(const CallFailure& failure) {
    return std::string("cannot be recomputed: this program's ") + failedCallName(failure.call) +
           " returned " + std::to_string(failure.result);
}

}  // namespace

void checkVariableKeySection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const int blockBytes = check.blockLen / 8;
    const std::string sectionContext = recordContext(keyLen, -1);
    const std::uint8_t zero[MaxBlockBytes] = {};

    const auto header = takeValues(check, section.values, {"PT"}, section.where, sectionContext);
    if (header[0] != nullptr) {
        check.expectValue(*header[0], sectionContext, zero, blockBytes);
    }
    const auto slots = placeRecords(check, section, 1, keyLen, 2, part.last);
    for (long index = 1; index <= keyLen; ++index) {
        const Record* record = slots[static_cast<std::size_t>(index - 1)];
        if (record == nullptr) {
            continue;
        }
        const std::string context = recordContext(keyLen, index);
        const auto values = takeValues(check, record->values, {"KEY", "CT"}, record->where, context);
        char keyText[MaxHexText];
        variableKeyText(keyText, keyLen, static_cast<int>(index));
        std::uint8_t key[MaxKeyBytes];
        bytesOfHex(keyText, keyLen / 8, key);
        const bool keyHolds = values[0] != nullptr && check.expectValue(*values[0], context, key, keyLen / 8);
        if (values[1] == nullptr) {
            continue;
        }
        const VariableKeyRecord expected =
            variableKeyRecord(check.cipher, keyLen, check.blockLen, keyText);
        if (expected.failure.call != FailedCall::None) {
            check.valueFinding(*values[1], context, failureText(expected.failure));
            continue;
        }
        if (holds(*values[1], expected.ct, blockBytes)) {
            continue;
        }
        std::uint8_t written[MaxKeyBytes];
        if (!keyHolds && values[0] != nullptr && readHex(*values[0], keyLen / 8, written)) {
            const VariableKeyRecord own = variableKeyRecord(check.cipher, keyLen, check.blockLen,
                                                            upperCase(values[0]->text).c_str());
            if (own.failure.call == FailedCall::None && holds(*values[1], own.ct, blockBytes)) {
                continue;
            }
        }
        check.wrongValue(*values[1], context, expected.ct, blockBytes);
    }
}

void checkVariableTextSection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const std::int32_t blockLen = check.blockLen;
    const int blockBytes = blockLen / 8;
    const std::string sectionContext = recordContext(keyLen, -1);
    const std::uint8_t zero[MaxKeyBytes] = {};

    const std::string zeroText(static_cast<std::size_t>(keyLen / 4), '0');
    VariableTextKey expectedKey;
    makeVariableTextKey(check.cipher, expectedKey, keyLen, blockLen, zeroText.c_str());
    // The key the file shows, when it is a key but not the expected one.
    VariableTextKey writtenKey;
    bool otherKey = false;
    const auto header = takeValues(check, section.values, {"KEY"}, section.where, sectionContext);
    if (header[0] != nullptr && !check.expectValue(*header[0], sectionContext, zero, keyLen / 8)) {
        std::uint8_t written[MaxKeyBytes];
        if (readHex(*header[0], keyLen / 8, written)) {
            makeVariableTextKey(check.cipher, writtenKey, keyLen, blockLen,
                                upperCase(header[0]->text).c_str());
            otherKey = true;
        }
    }

    const auto slots = placeRecords(check, section, 1, blockLen, 2, part.last);
    for (long index = 1; index <= blockLen; ++index) {
        const Record* record = slots[static_cast<std::size_t>(index - 1)];
        if (record == nullptr) {
            continue;
        }
        const std::string context = recordContext(keyLen, index);
        const auto values = takeValues(check, record->values, {"PT", "CT"}, record->where, context);
        std::uint8_t pt[MaxBlockBytes];
        variableTextPlaintext(pt, blockLen, static_cast<int>(index));
        const bool ptHolds = values[0] != nullptr && check.expectValue(*values[0], context, pt, blockBytes);
        if (values[1] == nullptr) {
            continue;
        }
        std::uint8_t ct[MaxBlockBytes];
        variableTextRecord(expectedKey, pt, ct);
        if (holds(*values[1], ct, blockBytes)) {
            continue;
        }
        std::uint8_t writtenPt[MaxBlockBytes];
        const bool ptRead = values[0] != nullptr && readHex(*values[0], blockBytes, writtenPt);
        if (otherKey || (!ptHolds && ptRead)) {
            std::uint8_t own[MaxBlockBytes];
            variableTextRecord(otherKey ? writtenKey : expectedKey, ptRead ? writtenPt : pt, own);
            if (holds(*values[1], own, blockBytes)) {
                continue;
            }
        }
        check.wrongValue(*values[1], context, ct, blockBytes);
    }
}

// The table files are anyone's, so there is no pattern to the inputs: each
// record is checked from its own KEY and its PT (encrypting half) or CT
// (decrypting half).
void checkTablesSection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const int blockBytes = check.blockLen / 8;

    takeValues(check, section.values, {}, section.where, recordContext(keyLen, -1));  // no header values
    const auto slots = placeRecords(check, section, 1, KnownAnswerTableRecords, 3, part.last);
    for (long index = 1; index <= KnownAnswerTableRecords; ++index) {
        const Record* record = slots[static_cast<std::size_t>(index - 1)];
        if (record == nullptr) {
            continue;
        }
        const std::string context = recordContext(keyLen, index);
        const auto values = takeValues(check, record->values, {"KEY", "PT", "CT"}, record->where, context);
        const bool encrypting = index <= TableEncryptionRecords;
        const Value* key = values[0];
        const Value* in = encrypting ? values[1] : values[2];
        const Value* out = encrypting ? values[2] : values[1];
        std::uint8_t keyBytes[MaxKeyBytes];
        std::uint8_t block[MaxBlockBytes];
        bool readable = true;
        if (key != nullptr && !readHex(*key, keyLen / 8, keyBytes)) {
            check.unreadableValue(*key, context, keyLen / 4);
            readable = false;
        }
        if (in != nullptr && !readHex(*in, blockBytes, block)) {
            check.unreadableValue(*in, context, 2 * blockBytes);
            readable = false;
        }
        if (key == nullptr || in == nullptr || out == nullptr || !readable) {
            continue;
        }
        const TableRecordValues expected =
            tableRecord(check.cipher, keyLen, check.blockLen, encrypting, key->text.c_str(), block);
        if (expected.made != RESULT_OK) {
            check.valueFinding(*key, context, failureText({FailedCall::MakeKey, expected.made}));
            continue;
        }
        check.expectValue(*out, context, expected.out, blockBytes);
    }
}

}  // namespace rijndael::check
