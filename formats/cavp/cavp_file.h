// A response file of the validation program (.rsp) or its request (.req), as
// read and written: a header of "#" lines, then [ENCRYPT] and [DECRYPT]
// sections of records COUNT, KEY, IV (CBC only), PLAINTEXT and CIPHERTEXT, the
// data line of a direction before its result line. A request has no result
// lines; a Monte Carlo request holds only COUNT = 0 of each section.
//
// Files of 192- and 256-bit blocks, which nothing publishes, carry one more
// header line, "# Block Length : B" (absent means 128), and a "-bB" suffix in
// their names: ECBVarTxt256-b192.rsp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/validation_cases.h"

namespace rijndael::cavp {

// A value line of a record; line 0 when the record has none.
struct Value {
    std::vector<std::uint8_t> bytes;
    std::size_t line = 0;
    bool present() const { return line != 0; }
};

struct Record {
    std::size_t line = 0;  // the COUNT line
    int count = 0;
    Value key;
    Value iv;
    Value plaintext;
    Value ciphertext;
};

struct Section {
    std::uint8_t direction = 0;  // DIR_ENCRYPT or DIR_DECRYPT
    std::size_t line = 0;        // the [ENCRYPT] or [DECRYPT] line
    std::vector<Record> records;
};

struct File {
    // The header lines as written, without their line ends.
    std::vector<std::string> header;
    ValidationSuite suite;
    std::vector<Section> sections;
};

// "ECBGFSbox128.rsp", "CBCMCT256-b192.req": the published names, with the
// block suffix for wider blocks.
std::string fileName(const ValidationSuite& suite, bool request);

// The header this program writes: its name and version on the first line
// (programLine, "rijndael-vectors 1.0"), the test, mode and key length lines of
// the published files, the block length for wider blocks, "# Seed : S" when
// `seeded`, and the date line.
std::vector<std::string> header(const ValidationSuite& suite, const std::string& programLine, bool seeded,
                                std::uint64_t seed, const std::string& date);

// True for the header line that carries the date ("# Generated on ...").
bool isDateLine(const std::string& line);
std::string dateLine(const std::string& date);

// The date of that line, "Fri Apr 22 15:11:26 2011", for the seconds since
// the epoch: in UTC with the C locale's names whatever the process's locale.
std::string generatedDate(std::int64_t secondsSinceEpoch);

// The data value of a record in its section's direction (PLAINTEXT encrypting)
// and its result (CIPHERTEXT encrypting).
const Value& dataOf(const Section& section, const Record& record);
Value& resultOf(const Section& section, Record& record);
const Value& resultOf(const Section& section, const Record& record);

}  // namespace rijndael::cavp
