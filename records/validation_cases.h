// The tests of the validation programs' files (the response files and their
// JSON successor): which records a test holds and what they start from. A
// record is one key, an IV in CBC and whole input blocks; its answer is
// computed by computeValidationCase (validation_compute.h) or, for the Monte
// Carlo test, by the chain of validation_monte_carlo.h.
//
// The tests are defined for 128-bit blocks as published and carried over to
// 192- and 256-bit blocks: VarTxt then has B records, KeySbox encrypts the
// zero block of B bits, and GFSbox, whose plaintexts are 128-bit values, is
// not defined at all.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "records/monte_carlo_records.h"  // ChainingMode

namespace rijndael {

enum class ValidationTest : std::uint8_t { GFSbox, KeySbox, VarKey, VarTxt, MMT, MCT };

inline constexpr ValidationTest ValidationTests[] = {ValidationTest::GFSbox, ValidationTest::KeySbox,
                                                     ValidationTest::VarKey, ValidationTest::VarTxt,
                                                     ValidationTest::MMT,    ValidationTest::MCT};

// "GFSbox", "KeySbox", "VarKey", "VarTxt", "MMT", "MCT": the names the files use.
const char* validationTestName(ValidationTest test);

// The test of that exact name; false for any other text.
bool findValidationTest(std::string_view name, ValidationTest& test);

// GFSbox, KeySbox, VarKey and VarTxt: fixed inputs, the same records in both
// directions (a decryption record's ciphertext is the encryption record's answer).
bool isKnownAnswerTest(ValidationTest test);

// False for GFSbox with blocks other than 128 bits, and for lengths other than
// 128, 192, 256; true otherwise.
bool isValidationTestDefined(ValidationTest test, std::int32_t keyLen, std::int32_t blockLen);

// One test of one mode and pair of lengths: what one response file holds.
struct ValidationSuite {
    ValidationTest test = ValidationTest::GFSbox;
    ChainingMode mode = ChainingMode::Ecb;
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
};

// The inputs of one record.
struct ValidationCase {
    std::vector<std::uint8_t> key;    // keyLen / 8 bytes
    std::vector<std::uint8_t> iv;     // blockLen / 8 bytes in CBC; empty in ECB
    std::vector<std::uint8_t> input;  // whole blocks: the plaintext encrypting, the ciphertext decrypting
};

// The encryption records of a known-answer test, in their published order,
// CBC with the zero IV:
// - VarKey: keyLen records, record i with the i + 1 leading key bits set, the zero block;
// - VarTxt: blockLen records, record i with the i + 1 leading block bits set, the zero key;
// - GFSbox: the published plaintexts under the zero key;
// - KeySbox: the published keys, each with the zero block.
// Empty for the other tests and where the test is not defined.
std::vector<ValidationCase> knownAnswerCases(const ValidationSuite& suite);

// The fixed inputs of GFSbox (plaintexts) and KeySbox (keys) for a key length,
// as hexadecimal text; count 0 for other lengths.
struct FixedInputs {
    const char* const* values = nullptr;
    int count = 0;
};
FixedInputs gfsboxPlaintexts(std::int32_t keyLen);
FixedInputs keysboxKeys(std::int32_t keyLen);

// The multi-block records: MultiblockRecords records, record i of i + 1
// blocks, every byte of key, IV and input drawn from the seeded generator
// (seeded_generator.h) in that order, the stream chosen by the seed, the
// suite and the direction, so each file of a set has inputs of its own.
inline constexpr int MultiblockRecords = 10;
std::vector<ValidationCase> seededMultiblockCases(const ValidationSuite& suite, std::uint8_t direction,
                                                  std::uint64_t seed);

// The first record of a Monte Carlo test: one key, IV (CBC) and block drawn
// like the multi-block records'.
ValidationCase seededMonteCarloStart(const ValidationSuite& suite, std::uint8_t direction,
                                     std::uint64_t seed);

}  // namespace rijndael
