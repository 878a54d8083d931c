// A report as lines, the one reader of report text for the tests: its
// sections and records by their names, the place of a line, and the edits
// that the checker's tests make (a digit changed, a value replaced, a record
// taken out). It reads loosely and trusts the layout: the layout itself is
// checked by the tests of the writer and the reader.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace rijndael::test {

// A record's lines after its I line, by name.
struct LineRecord {
    int index = -1;                            // the I line's number
    std::map<std::string, std::string> lines;  // KEY, IV, PT, CT: the first of each name
    std::vector<std::string> repeated;         // names that stand a second time
};

struct LineSection {
    int keyLen = 0;
    std::vector<LineRecord> records;
};

class ReportLines {
public:
    // The bytes split at CR LF (the closing rule, without a line end, last).
    explicit ReportLines(const std::string& bytes);

    // The sections by their KEYSIZE lines with the records in them; lines
    // before the first record of a section are left out.
    std::vector<LineSection> sections() const;

    // The index (from 0) of the line "NAME=..." of record `index` in the
    // section KEYSIZE=keySize; with index < 0 the first such line of the
    // section itself (the header values, the lines of ecb_iv), searched from
    // `skip` such lines on. Throws std::runtime_error when there is none.
    std::size_t find(long keySize, long index, const std::string& name, int skip = 0) const;
    // The index of the line "I=index" in that section.
    std::size_t findRecord(long keySize, long index) const;

    std::string value(std::size_t line) const;  // the text after the '='
    void setValue(std::size_t line, const std::string& value);
    // Changes the last digit ('0' becomes '1', anything else '0'); returns the new value.
    std::string changeLastDigit(std::size_t line);
    // Takes out record `index` of the section with the empty line before it.
    void removeRecord(long keySize, long index);

    // Joined with CR LF again, or with `end`.
    std::string text(const std::string& end = "\r\n") const;

    std::vector<std::string> lines;
};

}  // namespace rijndael::test
