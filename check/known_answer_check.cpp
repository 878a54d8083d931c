/*
 * Recomputes the results of known-answer sections and reports the values that do not match. Each
 * section check takes the header values, has placeRecords lay the records out by index, then walks
 * the slots and takes each record's values. Record numbers start at 1 and slots at 0, and a null
 * slot or value is passed over rather than compared. Findings go to the FileCheck passed in, and
 * nothing else is kept from one section to the next.
 */
#include <string>
#include <vector>

#include "check/kind_checks.h"
#include "records/known_answer_records.h"
#include "records/report_set.h"
#include "text/hex.h"

// The variable-key, variable-text and tables files. A record whose input line
// differs from the pattern of its file is reported at that line; its result is
// then accepted when it holds for the expected inputs or for the ones written,
// so that one wrong input line gives one finding, not two.

namespace rijndael::check {

namespace {

// Needs a failure whose call is not None; callers test for that first.
std::string failureText(const CallFailure& failure) {
    return std::string("cannot be recomputed: this program's ") + failedCallName(failure.call) +
           " returned " + std::to_string(failure.result);
}

}  // namespace

// The plaintext is fixed at zero for the whole section and the key changes with each record. A
// ciphertext is tried against the pattern's key first, and against the key written in the record
// only when that fails.
void checkVariableKeySection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const int blockBytes = check.blockLen / 8;
    const std::string sectionContext = recordContext(keyLen, -1);
    const std::uint8_t zero[MaxBlockBytes] = {};

    const std::vector<const LineLayout*> headerLines = sectionValueLines(check.layout);
    const std::vector<const LineLayout*> recordLines = recordValueLines(check.layout);
    const Value* pattern =
        takeValues(check, section.values, headerLines, section.where, sectionContext).of(LineValue::Pt);
    if (pattern != nullptr) {
        check.expectValue(*pattern, sectionContext, zero, blockBytes);
    }
    // One record per key bit, so a 128-bit section has indexes 1 to 128 in slots 0 to 127.
    const auto slots = placeRecords(check, section, 1, keyLen, recordLines.size(), part.last);
    for (long index = 1; index <= keyLen; ++index) {
        const Record* record = slots[static_cast<std::size_t>(index - 1)];
        if (record == nullptr) {
            continue;
        }
        const std::string context = recordContext(keyLen, index);
        const TakenValues values = takeValues(check, record->values, recordLines, record->where, context);
        const Value* keyValue = values.of(LineValue::Key);
        const Value* ctValue = values.of(LineValue::Ct);
        char keyText[MaxHexText];
        variableKeyText(keyText, keyLen, static_cast<int>(index));
        std::uint8_t key[MaxKeyBytes];
        hexToBytes(key, keyText, keyLen);
        // False both for a missing key line and for a wrong one, so the fallback below has to test
        // keyValue again. The key is compared before the ciphertext is looked at, so a record
        // without a ciphertext still gets its key finding.
        const bool keyHolds = keyValue != nullptr && check.expectValue(*keyValue, context, key, keyLen / 8);
        if (ctValue == nullptr) {
            continue;
        }
        const VariableKeyRecord expected = variableKeyRecord(check.cipher, keyLen, check.blockLen, keyText);
        if (expected.failure.call != FailedCall::None) {
            check.valueFinding(*ctValue, context, failureText(expected.failure));
            continue;
        }
        // Tested without reporting, because a mismatch may still be explained by the written key.
        if (holds(*ctValue, expected.ct, blockBytes)) {
            continue;
        }
        std::uint8_t written[MaxKeyBytes];
        // The bytes in `written` are not used further: the read only proves that the text is hex
        // of the right length, 16 bytes for a 128-bit key, before it is passed on as key text.
        if (!keyHolds && keyValue != nullptr && readHex(*keyValue, keyLen / 8, written)) {
            const VariableKeyRecord own =
                variableKeyRecord(check.cipher, keyLen, check.blockLen, upperCase(keyValue->text).c_str());
            // If the written key cannot be computed with, control falls through and the ciphertext
            // is reported against the pattern's key.
            if (own.failure.call == FailedCall::None && holds(*ctValue, own.ct, blockBytes)) {
                continue;
            }
        }
        check.wrongValue(*ctValue, context, expected.ct, blockBytes);
    }
}

// Here the key is fixed at zero and the plaintext changes, so a key is set up once before the loop
// and reused for each record. A second one is set up only when the header shows a different,
// readable key.
void checkVariableTextSection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const std::int32_t blockLen = check.blockLen;
    const int blockBytes = blockLen / 8;
    const std::string sectionContext = recordContext(keyLen, -1);
    const std::uint8_t zero[MaxKeyBytes] = {};

    // Four bits per hex digit: a 128-bit key takes 32 zeros.
    const std::string zeroText(static_cast<std::size_t>(keyLen / 4), '0');
    VariableTextKey expectedKey;
    makeVariableTextKey(check.cipher, expectedKey, keyLen, blockLen, zeroText.c_str());
    // The key the file shows, when it is a key but not the expected one.
    VariableTextKey writtenKey;
    // Guards writtenKey, which is filled only where this becomes true. A missing or unreadable key
    // line leaves it false, and the records are then checked with the zero key alone.
    bool otherKey = false;
    const std::vector<const LineLayout*> headerLines = sectionValueLines(check.layout);
    const std::vector<const LineLayout*> recordLines = recordValueLines(check.layout);
    const Value* keyValue =
        takeValues(check, section.values, headerLines, section.where, sectionContext).of(LineValue::Key);
    if (keyValue != nullptr && !check.expectValue(*keyValue, sectionContext, zero, keyLen / 8)) {
        std::uint8_t written[MaxKeyBytes];
        if (readHex(*keyValue, keyLen / 8, written)) {
            makeVariableTextKey(check.cipher, writtenKey, keyLen, blockLen,
                                upperCase(keyValue->text).c_str());
            otherKey = true;
        }
    }

    // The number of records follows the block length, not the key length.
    const auto slots = placeRecords(check, section, 1, blockLen, recordLines.size(), part.last);
    for (long index = 1; index <= blockLen; ++index) {
        const Record* record = slots[static_cast<std::size_t>(index - 1)];
        if (record == nullptr) {
            continue;
        }
        const std::string context = recordContext(keyLen, index);
        const TakenValues values = takeValues(check, record->values, recordLines, record->where, context);
        const Value* ptValue = values.of(LineValue::Pt);
        const Value* ctValue = values.of(LineValue::Ct);
        std::uint8_t pt[MaxBlockBytes];
        variableTextPlaintext(pt, blockLen, static_cast<int>(index));
        const bool ptHolds = ptValue != nullptr && check.expectValue(*ptValue, context, pt, blockBytes);
        if (ctValue == nullptr) {
            continue;
        }
        std::uint8_t ct[MaxBlockBytes];
        variableTextRecord(expectedKey, pt, ct);
        if (holds(*ctValue, ct, blockBytes)) {
            continue;
        }
        std::uint8_t writtenPt[MaxBlockBytes];
        const bool ptRead = ptValue != nullptr && readHex(*ptValue, blockBytes, writtenPt);
        // Worth a second computation only if some readable input differs from the pattern;
        // otherwise it would repeat the first. Each input falls back on its own: with a different
        // key in the header and an unreadable plaintext, the written key is combined with the
        // pattern's plaintext.
        if (otherKey || (!ptHolds && ptRead)) {
            std::uint8_t own[MaxBlockBytes];
            variableTextRecord(otherKey ? writtenKey : expectedKey, ptRead ? writtenPt : pt, own);
            if (holds(*ctValue, own, blockBytes)) {
                continue;
            }
        }
        // The value given as expected belongs to the zero key and the pattern's plaintext, even
        // when the file shows other inputs.
        check.wrongValue(*ctValue, context, ct, blockBytes);
    }
}

// The table files are anyone's, so there is no pattern to the inputs: each
// record is checked from its own KEY and its PT (encrypting half) or CT
// (decrypting half).
void checkTablesSection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const int blockBytes = check.blockLen / 8;

    const std::vector<const LineLayout*> headerLines = sectionValueLines(check.layout);
    const std::vector<const LineLayout*> recordLines = recordValueLines(check.layout);
    // The returned values are dropped, since no header value enters the computation; the call is
    // made for its effect on `check`.
    takeValues(check, section.values, headerLines, section.where, recordContext(keyLen, -1));
    const auto slots =
        placeRecords(check, section, 1, KnownAnswerTableRecords, recordLines.size(), part.last);
    for (long index = 1; index <= KnownAnswerTableRecords; ++index) {
        const Record* record = slots[static_cast<std::size_t>(index - 1)];
        if (record == nullptr) {
            continue;
        }
        const std::string context = recordContext(keyLen, index);
        const TakenValues values = takeValues(check, record->values, recordLines, record->where, context);
        // Record TableEncryptionRecords is the last of the encrypting half; from the next one on,
        // input and output swap lines.
        const bool encrypting = index <= TableEncryptionRecords;
        const Value* key = values.of(LineValue::Key);
        const Value* in = values.of(encrypting ? LineValue::Pt : LineValue::Ct);
        const Value* out = values.of(encrypting ? LineValue::Ct : LineValue::Pt);
        std::uint8_t keyBytes[MaxKeyBytes];
        std::uint8_t block[MaxBlockBytes];
        // Both inputs are tried before the record is given up, so an unreadable key and an
        // unreadable block give two findings. The lengths reported are in hex digits: 32 for a
        // 128-bit key or block.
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
        // The key goes in as the record's text and the block as bytes; keyBytes served only to
        // test that the key reads.
        const TableRecordValues expected =
            tableRecord(check.cipher, keyLen, check.blockLen, encrypting, key->text.c_str(), block);
        if (expected.made != RESULT_OK) {
            check.valueFinding(*key, context, failureText({FailedCall::MakeKey, expected.made}));
            continue;
        }
        // With no pattern to compare inputs with, a wrong but readable digit in the key or input
        // block shows up here, as a finding on the output line.
        check.expectValue(*out, context, expected.out, blockBytes);
    }
}

}  // namespace rijndael::check
