/*
 * Reads a whole file into memory and walks it once, line by line: the first field after the start
 * or after an empty line opens a record, and the fields that follow are appended to it in file
 * order. Lookups scan a record from the front, so of two fields with one name the first is found.
 * Values stay text until bytes() converts them, so a wrong hexadecimal value shows up only when it
 * is asked for.
 */
#include "tests/support/vector_file.h"

#include <stdexcept>

#include "tests/support/files.h"

namespace rijndael::test {

namespace {

std::string trimmed(const std::string& text) {
    // Counting '\r' as a blank lets CR LF files read like LF files, and their empty lines still
    // end a record.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

}  // namespace

std::string VectorRecord::where() const {
    return file_ + ":" + std::to_string(line_);
}

bool VectorRecord::has(const std::string& name) const {
    for (const auto& field : fields_) {
        if (field.first == name) return true;
    }
    return false;
}

const std::string& VectorRecord::text(const std::string& name) const {
    for (const auto& field : fields_) {
        if (field.first == name) return field.second;
    }
    throw std::invalid_argument(where() + ": no field " + name);
}

Bytes VectorRecord::bytes(const std::string& name) const {
    std::string digits;
    for (const char c : text(name)) {
        if (c != ' ') digits += c;
    }
    return fromHex(digits);
}

std::vector<VectorRecord> readVectorFile(const std::string& path) {
    const std::string contents = readFile(path);
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::vector<VectorRecord> records;
    bool inRecord = false;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        const std::string line = trimmed(contents.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty()) {
            inRecord = false;
            continue;
        }
        // A comment leaves inRecord as it is, so it does not split a record.
        if (line[0] == '#') continue;
        // Only the first '=' separates, so a value may hold more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || trimmed(line.substr(0, equals)).empty()) {
            throw std::runtime_error(name + ":" + std::to_string(lineNumber) +
                                     ": not a \"Name = value\" line");
        }
        if (!inRecord) {
            records.emplace_back();
            records.back().file_ = name;
            records.back().line_ = lineNumber;
            inRecord = true;
        }
        records.back().fields_.emplace_back(trimmed(line.substr(0, equals)),
                                            trimmed(line.substr(equals + 1)));
    }
    if (records.empty()) throw std::runtime_error(path + ": no vectors (missing or empty file)");
    return records;
}

}  // namespace rijndael::test
