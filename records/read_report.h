// A report as it is read back from a file of any format, for the checker: its
// kind, its sections by key length, their records with their values, each
// value with its place in the file, and what the reading itself found. Nothing
// here is checked yet; values are the texts as written. Each format's reader
// (formats/text/, formats/json/) makes one, the text reader with line numbers
// for locations, the JSON reader with JSON paths, and the checker (check/)
// checks it the same way whatever file it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/report_set.h"

namespace rijndael::read {

// Where something is in its file: a line of a text report (from 1), or the
// path of a value in a JSON document ("sections[1].records[17].ct"). Neither
// (line 0, no path) is the file as a whole.
struct Location {
    std::size_t line = 0;
    std::string path;

    static Location atLine(std::size_t line) { return {line, {}}; }
    static Location atPath(std::string path) { return {0, std::move(path)}; }
    bool isPath() const { return !path.empty(); }
};

// One thing wrong in a report, where it is and what it is. Findings are plain
// values: the readers and the checkers make them, and one printer
// (check/finding_printer.h) writes them, so that every format yields the same
// findings in the same words.
struct Finding {
    Location where;
    // The record or section the finding is about: "KEYSIZE=192 I=17",
    // "KEYSIZE=192", or empty. A path location names it already and the
    // printer leaves the context out.
    std::string context;
    // The value the finding is about, as its line names it ("CT"); empty when
    // the finding is not about one value. The printer writes it before `text`
    // at a line and leaves it out at a path, which ends with the value's name.
    std::string subject;
    // "is 3AD7...EC34, expected 0EDD...BEC8", or a whole statement when there
    // is no subject ("record I=17 is missing").
    std::string text;
    // A difference of layout from this program's own output (line ends, case
    // of the digits, the title, blank lines, the closing rule): a note, and a
    // finding only when the check is strict.
    bool layout = false;
};

// One "NAME=digits" line (or the member of a JSON record that stands for it):
// KEY, IV, PT, CT, or a numbered CT1, PT9 ...
struct Value {
    Location where;
    std::string name;
    std::string text;   // everything after the '=' as written, not yet known to be hexadecimal
    bool ended = true;  // its line has a line end; only the last line of a cut file has none
};

struct Record {
    Location where;         // the I line
    long index = -1;        // the record number; -1 when the I line holds none
    std::string indexText;  // what follows "I=" as written
    std::vector<Value> values;
};

struct Section {
    Location where;          // the KEYSIZE line
    long keyLen = -1;        // the KEYSIZE number; -1 when the line holds none
    std::string keyLenText;  // what follows "KEYSIZE=" as written
    // The values before the first record: the PT line of ecb_vk, the KEY line
    // of ecb_vt, every line of an ecb_iv section.
    std::vector<Value> values;
    // ecb_iv: the index into `values` of the value right after the heading of
    // each half; -1 when the heading is not there.
    long encryptionHeadingAt = -1;
    long decryptionHeadingAt = -1;
    std::vector<Record> records;
};

struct ReportDocument {
    const ReportFile* file = nullptr;  // the kind of report, with its expected texts
    std::vector<Section> sections;
    bool hasClosingRule =
        false;  // the file ends with a closing rule (text reports; a JSON document is whole)
    // Set when the file ends in a rule without a line end that is shorter
    // than a section rule: the note it gets as a closing rule ("a closing
    // rule of 5 '=', expected 10"). hasClosingRule is then false, for the rule
    // may as well be the start of a section rule where the file was cut.
    std::string shortClosingRule;
    Location end;                   // where the file ends
    std::vector<Finding> findings;  // what the reading itself found: lines that belong nowhere
    std::vector<Finding> notes;     // layout differences
    std::string checkedAs;          // set when the file's own name is not the report it holds

    // Set when the bytes are no report of this layout at all: then nothing is
    // checked and `whyNotAReport` says what is wrong, at `notAReportAt`.
    std::string whyNotAReport;
    Location notAReportAt;
};

// The block length that most block values of `sections` show (every value
// but the KEY lines, read as hexadecimal digits of either case): 128, 192 or
// 256 for 32, 48 or 64 digits; 0 when none has one of these lengths.
std::int32_t blockLengthShown(const std::vector<Section>& sections);

}  // namespace rijndael::read
