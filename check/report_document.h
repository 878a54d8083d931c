// A report file as the checker sees it once it is read: its kind, its sections
// by key length, their records with their values, each value with its place
// in the file. Nothing here is checked yet; values are the texts as written.
// The text parser (report_parser.h) makes one from a report's bytes; another
// input format can make one too, with JSON paths for locations, and the same
// checkers then give the same findings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/finding.h"
#include "records/report_set.h"

namespace rijndael::check {

// One "NAME=digits" line: KEY, IV, PT, CT, or a numbered CT1, PT9 ...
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
    bool hasClosingRule = false;  // the file ends with a closing rule (text reports)
    // Set when the file ends in a rule without a line end that is shorter
    // than a section rule: the note it gets as a closing rule ("a closing
    // rule of 5 '=', expected 10"). hasClosingRule is then false, for the rule
    // may as well be the start of a section rule where the file was cut.
    std::string shortClosingRule;
    Location end;                 // where the file ends
    std::vector<Finding> findings;  // what the reading itself found: lines that belong nowhere
    std::vector<Finding> notes;     // layout differences
    std::string checkedAs;          // set when the file's own name is not the report it holds

    // Set when the bytes are no report of this layout at all: then nothing is
    // checked and `whyNotAReport` says what is wrong, at `notAReportAt`.
    std::string whyNotAReport;
    Location notAReportAt;
};

}  // namespace rijndael::check
