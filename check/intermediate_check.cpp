#include <string>
#include <vector>

#include "check/kind_checks.h"
#include "records/known_answer_records.h"

// An ecb_iv section is one long record: KEY, the encryption half (PT, CT1 ..,
// CT) and the decryption half (CT, PT1 .., PT). Its lines are matched to their
// expected names in order, so that a missing or extra line is reported once
// and the lines after it are still checked.

namespace rijndael::check {

namespace {

struct ExpectedLine {
    std::string name;
    const std::uint8_t* expected;       // from the fixed key and plaintext
    const std::uint8_t* fromWritten;    // from the key and plaintext the file shows, when they differ
};

}  // namespace

void checkIntermediateSection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const std::int32_t blockLen = check.blockLen;
    const int blockBytes = blockLen / 8;
    const std::string context = recordContext(keyLen, -1);
    const int rounds = intermediateRounds(keyLen, blockLen);

    char keyText[MaxHexText];
    std::uint8_t pt[MaxBlockBytes];
    intermediateValueInputs(keyText, pt, keyLen, blockLen);
    std::uint8_t key[MaxKeyBytes];
    bytesOfHex(keyText, keyLen / 8, key);
    const IntermediateValues expected =
        intermediateValues(check.cipher, keyLen, blockLen, keyText, pt);

    // The lines in order; KEY and the first PT are the inputs.
    std::vector<ExpectedLine> lines;
    lines.push_back({"KEY", key, nullptr});
    lines.push_back({"PT", pt, nullptr});
    for (int r = 1; r < rounds; ++r) {
        lines.push_back({"CT" + std::to_string(r), expected.encryption[r - 1], nullptr});
    }
    lines.push_back({"CT", expected.encryption[rounds - 1], nullptr});
    lines.push_back({"CT", expected.encryption[rounds - 1], nullptr});
    for (int d = 1; d < rounds; ++d) {
        lines.push_back({"PT" + std::to_string(d), expected.decryption[d - 1], nullptr});
    }
    lines.push_back({"PT", expected.decryption[rounds - 1], nullptr});
    // The CT line that opens the decryption half.
    const std::size_t decryptionStart = static_cast<std::size_t>(rounds) + 2;

    // The section has no records; what follows an I line is not read as its lines.
    for (const Record& record : section.records) {
        check.finding(record.where, context, "an I line, which an intermediate-value section does not have");
    }

    // Match values to lines: a value whose name comes later means the lines
    // between are missing; a name that does not come later is one too many.
    std::vector<const Value*> found(lines.size(), nullptr);
    std::size_t next = 0;
    std::size_t valueCount = section.values.size();
    // In a cut file the last line may have lost its end, and with it digits.
    if (check.cut && part.last && valueCount > 0 && !section.values.back().ended) {
        --valueCount;
        check.truncated = true;
    }
    for (std::size_t k = 0; k < valueCount; ++k) {
        const Value& value = section.values[k];
        std::size_t j = next;
        while (j < lines.size() && lines[j].name != value.name) {
            ++j;
        }
        if (j == lines.size()) {
            check.valueFinding(value, context, "line is one too many here");
            continue;
        }
        for (std::size_t m = next; m < j; ++m) {
            check.finding(value.where, context, "no " + lines[m].name + " line before this one");
        }
        found[j] = &value;
        next = j + 1;
    }
    if (next > 0) {
        check.lastComplete = context + " " + lines[next - 1].name;
    }
    if (next < lines.size()) {
        if (check.cut && part.last) {
            check.truncated = true;
        } else {
            const Location& where = valueCount > 0 ? section.values[valueCount - 1].where : section.where;
            for (std::size_t m = next; m < lines.size(); ++m) {
                check.finding(where, context, "no " + lines[m].name + " line after this one");
            }
        }
    }

    // Inputs other than the fixed ones: the lines may still hold for them.
    std::uint8_t writtenKey[MaxKeyBytes];
    std::uint8_t writtenPt[MaxBlockBytes];
    const bool keyHolds = found[0] == nullptr || check.expectValue(*found[0], context, key, keyLen / 8);
    const bool ptHolds = found[1] == nullptr || check.expectValue(*found[1], context, pt, blockBytes);
    IntermediateValues own;
    if (!keyHolds || !ptHolds) {
        const bool keyRead = found[0] != nullptr && readHex(*found[0], keyLen / 8, writtenKey);
        const bool ptRead = found[1] != nullptr && readHex(*found[1], blockBytes, writtenPt);
        if (keyRead || ptRead) {
            const std::string ownKey = keyRead ? upperCase(found[0]->text) : std::string(keyText);
            own = intermediateValues(check.cipher, keyLen, blockLen, ownKey.c_str(),
                                     ptRead ? writtenPt : pt);
            for (int r = 1; r <= rounds; ++r) {
                lines[static_cast<std::size_t>(r) + 1].fromWritten = own.encryption[r - 1];
            }
            lines[decryptionStart].fromWritten = own.encryption[rounds - 1];
            for (int d = 1; d <= rounds; ++d) {
                lines[decryptionStart + static_cast<std::size_t>(d)].fromWritten = own.decryption[d - 1];
            }
        }
    }
    for (std::size_t j = 2; j < lines.size(); ++j) {
        const Value* value = found[j];
        if (value == nullptr || holds(*value, lines[j].expected, blockBytes) ||
            (lines[j].fromWritten != nullptr && holds(*value, lines[j].fromWritten, blockBytes))) {
            continue;
        }
        check.wrongValue(*value, context, lines[j].expected, blockBytes);
    }

    // The two headings stand before the first PT and before the second CT.
    const auto headingAt = [&](long at, std::size_t line, const char* which) {
        if (found[line] == nullptr || at == found[line] - section.values.data()) {
            return;
        }
        check.note(found[line]->where,
                   std::string("no heading 'Intermediate Ciphertext Values (") + which + ")' before this line");
    };
    if (!check.notedHeading) {
        const std::size_t notes = check.out.notes.size();
        headingAt(section.encryptionHeadingAt, 1, "Encryption");
        if (check.out.notes.size() == notes) {
            headingAt(section.decryptionHeadingAt, decryptionStart, "Decryption");
        }
        check.notedHeading = check.out.notes.size() != notes;
    }
}

}  // namespace rijndael::check
