// What the checkers of the six kinds of report share: the file being checked
// with its block length, the findings so far, reading a value's digits, and
// putting a section's records into their numbered places. Internal to check/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "cipher_api/cipher_implementation.h"
#include "records/record_values.h"
#include "records/report_layout.h"

namespace rijndael::check {

// "KEYSIZE=192 I=17", or "KEYSIZE=192" for index < 0.
std::string recordContext(long keyLen, long index);

// "KEYSIZE=" and the text given: the key-size line as a message names it.
std::string keySizeLine(const std::string& keyLen);

// "I=" and the text given: a record as a message names it.
std::string indexLine(const std::string& index);

// Reads `value` as exactly `count` bytes of hexadecimal digits of either case.
// False, with `out` undefined, for any other text.
bool readHex(const Value& value, int count, std::uint8_t* out);

// True when `value` reads as exactly these `count` bytes.
bool holds(const Value& value, const std::uint8_t* bytes, int count);

// The digits of `value` in upper case, for a key text handed to makeKey.
std::string upperCase(const std::string& text);

class FileCheck {
public:
    FileCheck(const ReportDocument& doc, std::int32_t blockLen, unsigned jobs,
              const CipherImplementation& cipher)
        : doc(doc),
          layout(layoutOf(*doc.file)),
          blockLen(blockLen),
          jobs(jobs < 1 ? 1 : jobs),
          cut(!doc.hasClosingRule),
          cipher(cipher) {}

    const ReportDocument& doc;
    const ReportLayout& layout;   // of the report the file holds
    const std::int32_t blockLen;  // from the digits of the file's block lines
    const unsigned jobs;          // threads for the Monte Carlo records
    const bool cut;               // no closing rule: what is missing at the end is missing by truncation
    const CipherImplementation& cipher;  // what every value is recomputed on
    FileFindings out;

    // Set when the file is cut short before something it should hold; then
    // one finding at the end says so instead of one for each missing part.
    bool truncated = false;
    std::string lastComplete;     // "KEYSIZE=192 I=17, its last complete record", for that finding
    bool notedHeading = false;    // the note on a missing ecb_iv heading is given once
    bool notedLineOrder = false;  // and so is the note on the lines of a record in another order

    void finding(const Location& where, std::string context, std::string text) {
        out.findings.push_back({where, std::move(context), {}, std::move(text), false});
    }
    void valueFinding(const Value& value, std::string context, std::string text) {
        out.findings.push_back({value.where, std::move(context), value.name, std::move(text), false});
    }
    void note(const Location& where, std::string text) {
        out.notes.push_back({where, {}, {}, std::move(text), true});
    }

    // "is <as written>, expected <expected>" for a value that is wrong,
    // unreadable or of the wrong length; `suffix` follows the expected value.
    void wrongValue(const Value& value, const std::string& context, const std::uint8_t* expected, int count,
                    const std::string& suffix = {});

    // "is '<as written>', not <digits> hexadecimal digits" for an input that
    // cannot be read and has no expected value to show.
    void unreadableValue(const Value& value, const std::string& context, int digits);

    // Compares `value` with `count` expected bytes; a finding when it differs
    // (or is no such hexadecimal text). True when it holds.
    bool expectValue(const Value& value, const std::string& context, const std::uint8_t* expected, int count);
};

// The values of a record (or a section header) matched to the lines the
// layout has there.
struct TakenValues {
    std::vector<const LineLayout*> lines;
    std::vector<const Value*> found;  // found[j]: the first value called lines[j]->name, or null

    // The value of the line that shows `value`, or null.
    const Value* of(LineValue value) const {
        for (std::size_t j = 0; j < lines.size(); ++j) {
            if (lines[j]->value == value) {
                return found[j];
            }
        }
        return nullptr;
    }
};

// The lines of a record of `layout` after its I line, in their order.
std::vector<const LineLayout*> recordValueLines(const ReportLayout& layout);

// The lines of a section's header before its first record (none in most kinds).
std::vector<const LineLayout*> sectionValueLines(const ReportLayout& layout);

// The values of a record (or a section header) by the names of `lines`, in
// order. A finding for each name that is missing and each value left over.
// Lines of a text report in another order than `lines` give a layout note,
// the first time only (the members of a JSON object have no order).
TakenValues takeValues(FileCheck& check, const std::vector<Value>& values,
                       const std::vector<const LineLayout*>& lines, const Location& owner,
                       const std::string& context);

// True when a record has all `valueCount` values and its last line is ended:
// anything less at the end of a cut file is the part that was cut off.
bool isComplete(const Record& record, std::size_t valueCount);

// Puts the records of `section` into slots first .. first + count - 1 by their
// I lines: null for a missing record. Findings for records missing in between,
// numbers out of order or out of range, and I lines without a number (taken as
// the next number). In the last section of a cut file, missing records at the
// end and an incomplete last record make the file truncated instead.
std::vector<const Record*> placeRecords(FileCheck& check, const Section& section, long first, long count,
                                        std::size_t valueCount, bool lastSection);

}  // namespace rijndael::check
