// Test vectors kept as data: a file of records, each a group of lines
// "Name = value" (Key, In, Out, IV, ...), records apart by an empty line, and
// "#" lines as comments that name each vector's source. Every layer has one
// small runner that reads such files and checks its own operations.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/bytes.h"

namespace rijndael::test {

class VectorRecord {
public:
    // "file.vec:12", the record's first line: for SCOPED_TRACE.
    std::string where() const;

    bool has(const std::string& name) const;
    // The value as written; throws std::invalid_argument when the record lacks it.
    const std::string& text(const std::string& name) const;
    // The value as hexadecimal bytes (blanks inside are ignored); throws like text().
    Bytes bytes(const std::string& name) const;

private:
    friend std::vector<VectorRecord> readVectorFile(const std::string& path);
    std::string file_;
    int line_ = 0;
    std::vector<std::pair<std::string, std::string>> fields_;
};

// All records of the file in their order. A file that cannot be read, has no
// record, or holds a line that is neither a field, a comment nor empty throws
// std::runtime_error naming the file and line.
std::vector<VectorRecord> readVectorFile(const std::string& path);

}  // namespace rijndael::test
