/*
 * Finds lines of a report by section and record, and edits them in place. The search methods
 * return indices into `lines`, which value, setValue and changeLastDigit take, and text joins the
 * edited lines at the end. Since removeRecord shortens `lines`, an index found before it may name
 * another line afterwards: search again.
 */
#include "tests/check/doctored_report.h"

#include <stdexcept>

#include "tests/support/files.h"

namespace rijndael::test {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

DoctoredReport::DoctoredReport(const std::string& bytes) : lines(splitCrLf(bytes)) {}

std::size_t DoctoredReport::findRecord(long keySize, long index) const {
    const std::string header = "KEYSIZE=" + std::to_string(keySize);
    const std::string record = "I=" + std::to_string(index);
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != header) {
        ++k;
    }
    // Starts after the header and ends at the next one, so a record of the same number in another
    // section is not taken. When the header is absent, k is already at the end and the throw
    // follows.
    for (++k; k < lines.size() && !startsWith(lines[k], "KEYSIZE="); ++k) {
        if (lines[k] == record) {
            return k;
        }
    }
    throw std::runtime_error("no record " + record + " in " + header);
}

std::size_t DoctoredReport::find(long keySize, long index, const std::string& name, int skip) const {
    const std::string header = "KEYSIZE=" + std::to_string(keySize);
    std::size_t k = 0;
    if (index >= 0) {
        k = findRecord(keySize, index);
    } else {
        while (k < lines.size() && lines[k] != header) {
            ++k;
        }
    }
    for (++k; k < lines.size() && !startsWith(lines[k], "KEYSIZE=") && !(index >= 0 && lines[k].empty());
         ++k) {
        // skip counts down on matching lines only, since && stops before it on the others: skip 1
        // returns the second match.
        if (startsWith(lines[k], name + "=") && skip-- == 0) {
            return k;
        }
    }
    throw std::runtime_error("no line " + name + " in " + header + " I=" + std::to_string(index));
}

std::string DoctoredReport::value(std::size_t line) const { return lines.at(line).substr(lines.at(line).find('=') + 1); }

void DoctoredReport::setValue(std::size_t line, const std::string& value) {
    lines.at(line) = lines.at(line).substr(0, lines.at(line).find('=') + 1) + value;
}

std::string DoctoredReport::changeLastDigit(std::size_t line) {
    std::string v = value(line);
    v.back() = v.back() == '0' ? '1' : '0';
    setValue(line, v);
    return v;
}

void DoctoredReport::removeRecord(long keySize, long index) {
    const std::size_t first = findRecord(keySize, index);
    std::size_t end = first + 1;
    while (end < lines.size() && !lines[end].empty()) {
        ++end;
    }
    // Begins at the line before "I=" and stops short of the empty line after the record, which
    // still separates its neighbours.
    lines.erase(lines.begin() + static_cast<long>(first) - 1, lines.begin() + static_cast<long>(end));
}

std::string DoctoredReport::text(const std::string& end) const {
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        joined += lines[k];
        if (k + 1 < lines.size()) {
            joined += end;
        }
    }
    return joined;
}

}  // namespace rijndael::test
