/*
 * Builds the parts of a test file that follow from its suite or the date, and decides which value
 * of a record is input and which is result. The file name and the header spell the suite the same
 * way, and both mention the block length only when it is not 128 bits. dateLine and isDateLine
 * rest on one prefix, so a line made by the first is recognised by the second.
 */
#include "formats/cavp/cavp_file.h"

#include <cstdio>
#include <ctime>

#include "cipher_api/cipher_api.h"

namespace rijndael::cavp {

namespace {

const char* const DatePrefix = "# Generated on ";

}  // namespace

std::string fileName(const ValidationSuite& suite, bool request) {
    std::string name = suite.mode == ChainingMode::Cbc ? "CBC" : "ECB";
    name += validationTestName(suite.test);
    name += std::to_string(suite.keyLen);
    if (suite.blockLen != 128) {
        name += "-b" + std::to_string(suite.blockLen);
    }
    return name + (request ? ".req" : ".rsp");
}

std::vector<std::string> header(const ValidationSuite& suite, const std::string& programLine, bool seeded,
                                std::uint64_t seed, const std::string& date) {
    std::vector<std::string> lines = {
        "# " + programLine,
        "# Config info for aes_values",
        std::string("# AESVS ") + validationTestName(suite.test) + " test data for " +
            (suite.mode == ChainingMode::Cbc ? "CBC" : "ECB"),
        "# State : Encrypt and Decrypt",
        "# Key Length : " + std::to_string(suite.keyLen),
    };
    if (suite.blockLen != 128) {
        lines.push_back("# Block Length : " + std::to_string(suite.blockLen));
    }
    if (seeded) {
        lines.push_back("# Seed : " + std::to_string(seed));
    }
    lines.push_back(dateLine(date));
    return lines;
}

bool isDateLine(const std::string& line) {
    // With position 0, rfind can match only at the start of the line, so the prefix further along
    // does not count.
    return line.rfind(DatePrefix, 0) == 0;
}

std::string dateLine(const std::string& date) {
    return DatePrefix + date;
}

std::string generatedDate(std::int64_t secondsSinceEpoch) {
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    // gmtime_r fails when the year does not fit tm_year; the placeholder then stands where the
    // date would.
    if (gmtime_r(&seconds, &utc) == nullptr) {
        return "(no date)";
    }
    char text[64];
    // Second 0 gives "Thu Jan 01 00:00:00 1970": tm_wday 4 counts from Sunday, tm_mon 0 from
    // January and tm_year 70 from 1900.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", Days[utc.tm_wday % 7],
                  Months[utc.tm_mon % 12], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  utc.tm_year + 1900);
    return text;
}

const Value& dataOf(const Section& section, const Record& record) {
    return section.direction == DIR_ENCRYPT ? record.plaintext : record.ciphertext;
}

Value& resultOf(const Section& section, Record& record) {
    return section.direction == DIR_ENCRYPT ? record.ciphertext : record.plaintext;
}

const Value& resultOf(const Section& section, const Record& record) {
    return section.direction == DIR_ENCRYPT ? record.ciphertext : record.plaintext;
}

}  // namespace rijndael::cavp
