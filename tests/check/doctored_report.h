// A report of the whole run as lines, with the edits that the checker's tests
// make to it: a digit changed, a value replaced, a record taken out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rijndael::test {

class DoctoredReport {
public:
    // The bytes split at CR LF (the closing rule, without a line end, last).
    explicit DoctoredReport(const std::string& bytes);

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
