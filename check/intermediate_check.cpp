#include <string>
#include <vector>

#include "check/kind_checks.h"
#include "records/known_answer_records.h"
#include "text/hex.h"

// An ecb_iv section is one long record: KEY, the encryption half (PT, CT1 ..,
// CT) and the decryption half (CT, PT1 .., PT), as the layout's halves name
// them. Its lines are matched to their expected names in order, so that a
// missing or extra line is reported once and the lines after it are still
// checked.

namespace rijndael::check {

namespace {

struct ExpectedLine {
    std::string name;
    const std::uint8_t* expected;     // from the fixed key and plaintext
    const std::uint8_t* fromWritten;  // from the key and plaintext the file shows, when they differ
};

// The section's expected lines and what they are computed from.
struct ExpectedSection {
    char keyText[MaxHexText];
    std::uint8_t key[MaxKeyBytes];
    std::uint8_t pt[MaxBlockBytes];
    IntermediateValues values;
    IntermediateValues own;  // from the inputs the file shows, when they differ
    int rounds;
    std::vector<ExpectedLine> lines;  // in order; KEY and the first line of the first half are the inputs
    std::size_t halfStart[2];         // the first line of each half
};

constexpr std::size_t KeyAt = 0;
constexpr std::size_t PlaintextAt = 1;

// The lines of a half: its first line, the rounds, its last line; the first
// line repeats the last line of the half before (the decryption starts from
// the ciphertext).
void addHalf(std::vector<ExpectedLine>& lines, const IntermediateHalf& half, const std::uint8_t* first,
             const std::uint8_t (*states)[MaxBlockBytes], int rounds) {
    lines.push_back({half.first->name, first, nullptr});
    for (int r = 1; r < rounds; ++r) {
        lines.push_back({half.roundName + std::to_string(r), states[r - 1], nullptr});
    }
    lines.push_back({half.last->name, states[rounds - 1], nullptr});
}

void expectSection(const CipherImplementation& cipher, ExpectedSection& out, const ReportLayout& layout,
                   std::int32_t keyLen, std::int32_t blockLen) {
    out.rounds = intermediateRounds(keyLen, blockLen);
    intermediateValueInputs(out.keyText, out.pt, keyLen, blockLen);
    hexToBytes(out.key, out.keyText, keyLen);
    out.values = intermediateValues(cipher, keyLen, blockLen, out.keyText, out.pt);
    out.lines.push_back({layout.sectionLines.front()->name, out.key, nullptr});
    out.halfStart[0] = out.lines.size();
    addHalf(out.lines, layout.halves[0], out.pt, out.values.encryption, out.rounds);
    out.halfStart[1] = out.lines.size();
    addHalf(out.lines, layout.halves[1], out.values.encryption[out.rounds - 1], out.values.decryption,
            out.rounds);
}

// Matches the values to the lines: a value whose name comes later means the
// lines between are missing; a name that does not come later is one too many.
std::vector<const Value*> matchLines(FileCheck& check, const SectionToCheck& part,
                                     const std::vector<ExpectedLine>& lines, const std::string& context) {
    const Section& section = *part.section;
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
    return found;
}

// Inputs other than the fixed ones: the lines may still hold for them, and
// then only the input lines are findings.
void expectFromWrittenInputs(FileCheck& check, ExpectedSection& expected,
                             const std::vector<const Value*>& found, std::int32_t keyLen,
                             const std::string& context) {
    const int blockBytes = check.blockLen / 8;
    const Value* keyValue = found[KeyAt];
    const Value* ptValue = found[PlaintextAt];
    const bool keyHolds =
        keyValue == nullptr || check.expectValue(*keyValue, context, expected.key, keyLen / 8);
    const bool ptHolds = ptValue == nullptr || check.expectValue(*ptValue, context, expected.pt, blockBytes);
    if (keyHolds && ptHolds) {
        return;
    }
    std::uint8_t writtenKey[MaxKeyBytes];
    std::uint8_t writtenPt[MaxBlockBytes];
    const bool keyRead = keyValue != nullptr && readHex(*keyValue, keyLen / 8, writtenKey);
    const bool ptRead = ptValue != nullptr && readHex(*ptValue, blockBytes, writtenPt);
    if (!keyRead && !ptRead) {
        return;
    }
    const std::string ownKey = keyRead ? upperCase(keyValue->text) : std::string(expected.keyText);
    expected.own = intermediateValues(check.cipher, keyLen, check.blockLen, ownKey.c_str(),
                                      ptRead ? writtenPt : expected.pt);
    const int rounds = expected.rounds;
    for (int r = 1; r <= rounds; ++r) {
        expected.lines[expected.halfStart[0] + static_cast<std::size_t>(r)].fromWritten =
            expected.own.encryption[r - 1];
    }
    expected.lines[expected.halfStart[1]].fromWritten = expected.own.encryption[rounds - 1];
    for (int d = 1; d <= rounds; ++d) {
        expected.lines[expected.halfStart[1] + static_cast<std::size_t>(d)].fromWritten =
            expected.own.decryption[d - 1];
    }
}

// Each heading stands before the first line of its half: a note for the
// first one missing in the file.
void noteHeadings(FileCheck& check, const Section& section, const ExpectedSection& expected,
                  const std::vector<const Value*>& found) {
    if (check.notedHeading) {
        return;
    }
    const long at[2] = {section.encryptionHeadingAt, section.decryptionHeadingAt};
    for (std::size_t h = 0; h < 2; ++h) {
        const Value* first = found[expected.halfStart[h]];
        if (first == nullptr || at[h] == first - section.values.data()) {
            continue;
        }
        check.note(first->where,
                   std::string("no heading '") + check.layout.halves[h].heading + "' before this line");
        check.notedHeading = true;
        return;
    }
}

}  // namespace

void checkIntermediateSection(FileCheck& check, const SectionToCheck& part) {
    const Section& section = *part.section;
    const std::int32_t keyLen = part.keyLen;
    const int blockBytes = check.blockLen / 8;
    const std::string context = recordContext(keyLen, -1);

    ExpectedSection expected;
    expectSection(check.cipher, expected, check.layout, keyLen, check.blockLen);

    // The section has no records; what follows an I line is not read as its lines.
    for (const Record& record : section.records) {
        check.finding(record.where, context, "an I line, which an intermediate-value section does not have");
    }
    const std::vector<const Value*> found = matchLines(check, part, expected.lines, context);
    expectFromWrittenInputs(check, expected, found, keyLen, context);
    for (std::size_t j = PlaintextAt + 1; j < expected.lines.size(); ++j) {
        const Value* value = found[j];
        const ExpectedLine& line = expected.lines[j];
        if (value == nullptr || holds(*value, line.expected, blockBytes) ||
            (line.fromWritten != nullptr && holds(*value, line.fromWritten, blockBytes))) {
            continue;
        }
        check.wrongValue(*value, context, line.expected, blockBytes);
    }
    noteHeadings(check, section, expected, found);
}

}  // namespace rijndael::check
