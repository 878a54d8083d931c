/*
 * Holds a report as a list of lines, so that a test can read it as sections and records or edit
 * single lines and join it again. KEYSIZE= opens a section and I= a record within it. The find
 * functions return line numbers for the reading and editing methods; removing a record shifts the
 * lines after it, so numbers found earlier must be looked up again.
 */
#include "tests/support/report_lines.h"

#include <stdexcept>

#include "tests/support/files.h"

namespace rijndael::test {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

ReportLines::ReportLines(const std::string& bytes) : lines(splitCrLf(bytes)) {}

std::vector<LineSection> ReportLines::sections() const {
    std::vector<LineSection> sections;
    for (const std::string& text : lines) {
        // Lines with no name before "=" are skipped, blank ones included.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            continue;
        }
        const std::string name = text.substr(0, equals);
        const std::string value = text.substr(equals + 1);
        if (name == "KEYSIZE") {
            sections.push_back({std::stoi(value), {}});
        } else if (sections.empty()) {
            continue;
        } else if (name == "I") {
            sections.back().records.push_back({std::stoi(value), {}, {}});
        } else if (!sections.back().records.empty()) {
            LineRecord& record = sections.back().records.back();
            // emplace keeps the first value of a repeated name; the repeat is only noted by name.
            if (!record.lines.emplace(name, value).second) {
                record.repeated.push_back(name);
            }
        }
    }
    return sections;
}

std::size_t ReportLines::findRecord(long keySize, long index) const {
    const std::string header = "KEYSIZE=" + std::to_string(keySize);
    const std::string record = "I=" + std::to_string(index);
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != header) {
        ++k;
    }
    // Starts past the header and stops at the next one, so an equal index in another section is
    // not found. A missing header leaves k at the end and leads to the throw.
    for (++k; k < lines.size() && !startsWith(lines[k], "KEYSIZE="); ++k) {
        if (lines[k] == record) {
            return k;
        }
    }
    throw std::runtime_error("no record " + record + " in " + header);
}

// A negative index searches the whole section, across blank lines; otherwise the search ends with
// the record. skip passes over that many matches first: 1 returns the second.
std::size_t ReportLines::find(long keySize, long index, const std::string& name, int skip) const {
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
        if (startsWith(lines[k], name + "=") && skip-- == 0) {
            return k;
        }
    }
    throw std::runtime_error("no line " + name + " in " + header + " I=" + std::to_string(index));
}

std::string ReportLines::value(std::size_t line) const {
    return lines.at(line).substr(lines.at(line).find('=') + 1);
}

void ReportLines::setValue(std::size_t line, const std::string& value) {
    lines.at(line) = lines.at(line).substr(0, lines.at(line).find('=') + 1) + value;
}

std::string ReportLines::changeLastDigit(std::size_t line) {
    std::string v = value(line);
    // Any digit but 0 becomes 0, and 0 becomes 1, so the value always changes and keeps its
    // length. It must not be empty.
    v.back() = v.back() == '0' ? '1' : '0';
    setValue(line, v);
    return v;
}

void ReportLines::removeRecord(long keySize, long index) {
    const std::size_t first = findRecord(keySize, index);
    std::size_t end = first + 1;
    while (end < lines.size() && !lines[end].empty()) {
        ++end;
    }
    // Takes the line before I= as well but leaves the blank line after the record, so between two
    // records one separator remains.
    lines.erase(lines.begin() + static_cast<long>(first) - 1, lines.begin() + static_cast<long>(end));
}

std::string ReportLines::text(const std::string& end) const {
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        joined += lines[k];
        // The separator goes between lines only, with none added after the last.
        if (k + 1 < lines.size()) {
            joined += end;
        }
    }
    return joined;
}

}  // namespace rijndael::test
