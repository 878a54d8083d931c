// Reads a Monte Carlo report of the whole run into its records, checking the
// layout on the way: the three section headers (25 '=' for ECB, 10 for CBC),
// 400 records each numbered I=0 to I=399 with their lines in order and
// upper-case digits only, CR LF everywhere, and the closing rule of 11 '='
// with no line end after it. Anything else is a parse error naming its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"

namespace rijndael::mct_test {

inline constexpr int Records = 400;
inline constexpr std::int32_t KeyLengths[] = {128, 192, 256};

struct Record {
    std::string key;
    std::string iv;  // CBC only
    std::string first;
    std::string closing;
};

struct Section {
    std::int32_t keyLen = 0;
    std::vector<Record> records;
};

struct Report {
    std::vector<Section> sections;
    std::string error;  // empty when the file has the expected layout
};

enum class Kind { Ecb, Cbc };

using test::readFile;

class Cursor {
public:
    explicit Cursor(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    bool literal(std::string_view expected) {
        if (text_.substr(pos_, expected.size()) != expected) return false;
        pos_ += expected.size();
        return true;
    }

    // name, "=", exactly `digits` upper-case hexadecimal digits, CR LF.
    bool hexLine(std::string_view name, std::size_t digits, std::string& value) {
        const std::size_t start = pos_;
        if (!literal(name) || !literal("=")) return fail(start);
        value = std::string(text_.substr(pos_, digits));
        if (value.size() != digits) return fail(start);
        for (char c : value) {
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return fail(start);
        }
        pos_ += digits;
        return literal("\r\n") || fail(start);
    }

    bool atEnd() const { return pos_ == text_.size(); }

    std::string where() const {
        return "at offset " + std::to_string(pos_) + ": \"" + std::string(text_.substr(pos_, 40)) + "\"";
    }

private:
    bool fail(std::size_t start) {
        pos_ = start;
        return false;
    }

    std::string_view text_;
    std::size_t pos_;
};

inline std::string sectionHeader(Kind kind, std::int32_t keyLen) {
    const std::string rule(kind == Kind::Ecb ? 25 : 10, '=');
    return "\r\n" + rule + "\r\n\r\nKEYSIZE=" + std::to_string(keyLen) + "\r\n";
}

// encrypting: the first data line is PT and the closing line CT; the other way
// round when decrypting.
inline Report parseReport(const std::string& text, Kind kind, bool encrypting) {
    Report report;
    const std::string firstHeader = sectionHeader(kind, 128);
    const std::size_t bodyStart = text.find(firstHeader);
    const std::string titleEnd = "Principal Submitter: Mira Tollens\r\n";
    if (bodyStart == std::string::npos || bodyStart < titleEnd.size() ||
        text.compare(bodyStart - titleEnd.size(), titleEnd.size(), titleEnd) != 0) {
        report.error = "no 128-bit section header right after the title block";
        return report;
    }
    const char* firstName = encrypting ? "PT" : "CT";
    const char* closingName = encrypting ? "CT" : "PT";

    Cursor cursor(text, bodyStart);
    for (std::int32_t keyLen : KeyLengths) {
        if (!cursor.literal(sectionHeader(kind, keyLen))) {
            report.error = "section header of key " + std::to_string(keyLen) + " expected " + cursor.where();
            return report;
        }
        Section section;
        section.keyLen = keyLen;
        for (int i = 0; i < Records; ++i) {
            Record record;
            const bool ok = cursor.literal("\r\nI=" + std::to_string(i) + "\r\n") &&
                            cursor.hexLine("KEY", static_cast<std::size_t>(keyLen / 4), record.key) &&
                            (kind == Kind::Ecb || cursor.hexLine("IV", 32, record.iv)) &&
                            cursor.hexLine(firstName, 32, record.first) &&
                            cursor.hexLine(closingName, 32, record.closing);
            if (!ok) {
                report.error = "key " + std::to_string(keyLen) + ", record " + std::to_string(i) +
                               " malformed " + cursor.where();
                return report;
            }
            section.records.push_back(record);
        }
        report.sections.push_back(section);
    }
    if (!cursor.literal("\r\n===========") || !cursor.atEnd()) {
        report.error = "closing rule expected as the end of the file " + cursor.where();
    }
    return report;
}

}  // namespace rijndael::mct_test
