// What the tests of one report set share: the block length of the set, where
// the whole run of that set and the 128-bit run left their files, and how to
// compare two report texts line by line (tests/support/line_diff.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/line_diff.h"
#include "tests/support/reference_rijndael.h"

// Test suites named after the set, Block256KnownAnswers for instance, so that
// the executables of the three sets give CTest distinct test names.
#define BLOCK_SUITE(name) BLOCK_SUITE_EXPANDED(RIJNDAEL_BLOCK_BITS, name)
#define BLOCK_SUITE_EXPANDED(bits, name) BLOCK_SUITE_PASTED(bits, name)
#define BLOCK_SUITE_PASTED(bits, name) Block##bits##name
// INSTANTIATE_TEST_SUITE_P pastes its arguments unexpanded: this passes it the
// expanded suite name.
#define INSTANTIATE_BLOCK_SUITE_P(prefix, suite, ...) INSTANTIATE_TEST_SUITE_P(prefix, suite, __VA_ARGS__)

namespace rijndael::wide {

using test::Bytes;

// The set under test, from the build: B, the run's folder, the table files it read.
inline constexpr std::int32_t BlockBits = RIJNDAEL_BLOCK_BITS;
inline constexpr std::size_t BlockBytes = BlockBits / 8;
inline constexpr std::int32_t KeyLengths[] = {128, 192, 256};

inline std::string runFile(const std::string& name) {
    return std::string(RIJNDAEL_WIDE_RUN_DIR) + "/" + name;
}

// The same file of the run with no options: the 128-bit set.
inline std::string baseRunFile(const std::string& name) {
    return std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name;
}

inline std::string tableFile(std::int32_t keyLen) {
    return std::string(RIJNDAEL_TABLES_DIR) + "/table." + std::to_string(keyLen);
}

// K/4 or B/4 digits "0".
inline std::string zeroDigits(std::int32_t bits) {
    return std::string(static_cast<std::size_t>(bits / 4), '0');
}

// Byte values 00 01 02 ... as the known-answer files use them.
inline Bytes countingBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<std::uint8_t>(k);
    return bytes;
}

using test::expectSameLines;

}  // namespace rijndael::wide
