// The records of the validation tests: fixed inputs for the known-answer
// tests, seeded ones for the multi-block and Monte Carlo tests.
#include "records/validation_cases.h"

#include "records/seeded_generator.h"

namespace rijndael {

namespace {

// In the order of the ValidationTest enumerators, because validationTestName uses the enumerator's
// value as the index. A test inserted in the enum needs its name at the same place here.
constexpr const char* TestNames[] = {"GFSbox", "KeySbox", "VarKey", "VarTxt", "MMT", "MCT"};

std::size_t bytesOf(std::int32_t bits) {
    return static_cast<std::size_t>(bits / 8);
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // Any other character counts as 0 instead of being reported.
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}

// The fixed tables are the program's own text, all valid digits.
std::vector<std::uint8_t> tableBytes(const char* text) {
    std::vector<std::uint8_t> bytes;
    // Two digits make one byte: "f3" gives 15 << 4 | 3 = 243. Testing text[0] first keeps text[1]
    // from being read past the terminator, and an odd last digit is dropped.
    for (; text[0] != '\0' && text[1] != '\0'; text += 2) {
        bytes.push_back(static_cast<std::uint8_t>(digitValue(text[0]) << 4 | digitValue(text[1])));
    }
    return bytes;
}

// The first `bits` bits set, the rest of `bytes` bytes zero.
std::vector<std::uint8_t> leadingBits(std::size_t bytes, int bits) {
    std::vector<std::uint8_t> value(bytes, 0);
    for (int bit = 0; bit < bits; ++bit) {
        // Bit 0 is the high bit of byte 0, so 10 bits give ff c0 and then zeros. The caller keeps
        // bits within 8 * bytes, since the index is not checked.
        value[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
    return value;
}

// The base of every known-answer record: the caller overwrites the key or the input and leaves the
// rest zero. In ECB the IV stays empty.
ValidationCase zeroCase(const ValidationSuite& suite) {
    ValidationCase c;
    c.key.assign(bytesOf(suite.keyLen), 0);
    if (suite.mode == ChainingMode::Cbc) {
        c.iv.assign(bytesOf(suite.blockLen), 0);
    }
    c.input.assign(bytesOf(suite.blockLen), 0);
    return c;
}

// Each file of a set draws from its own stream: the seed mixed with the
// suite and the direction, so adding a file changes no other file's inputs.
SeededGenerator generatorFor(const ValidationSuite& suite, std::uint8_t direction, std::uint64_t seed) {
    // The fields do not overlap, so different suites give different tags. The largest block
    // length, 256 << 4 = 4096, stays below bit 16, where the key length starts.
    const std::uint64_t tag = static_cast<std::uint64_t>(suite.test) << 40 |
                              static_cast<std::uint64_t>(suite.mode) << 32 |
                              static_cast<std::uint64_t>(suite.keyLen) << 16 |
                              static_cast<std::uint64_t>(suite.blockLen) << 4 | direction;
    // The product is formed before the XOR and wraps modulo 2^64. The multiplier is odd, so
    // distinct tags stay distinct and no two suites share a starting state under one seed.
    SeededGenerator mixer(seed ^ tag * 0xD1B54A32D192ED03u);
    return SeededGenerator(mixer.next());
}

// The order of the fills fixes what a printed seed produces: key, IV, input. Each fill starts on a
// fresh output, so a 192-bit key uses three. ECB draws nothing for the IV, which moves its input
// earlier in the stream.
ValidationCase drawCase(const ValidationSuite& suite, SeededGenerator& generator, int blocks) {
    ValidationCase c;
    c.key.resize(bytesOf(suite.keyLen));
    generator.fill(c.key.data(), c.key.size());
    if (suite.mode == ChainingMode::Cbc) {
        c.iv.resize(bytesOf(suite.blockLen));
        generator.fill(c.iv.data(), c.iv.size());
    }
    c.input.resize(bytesOf(suite.blockLen) * static_cast<std::size_t>(blocks));
    generator.fill(c.input.data(), c.input.size());
    return c;
}

}  // namespace

const char* validationTestName(ValidationTest test) {
    return TestNames[static_cast<int>(test)];
}

bool findValidationTest(std::string_view name, ValidationTest& test) {
    for (const ValidationTest candidate : ValidationTests) {
        if (name == validationTestName(candidate)) {
            test = candidate;
            return true;
        }
    }
    return false;
}

bool isKnownAnswerTest(ValidationTest test) {
    return test != ValidationTest::MMT && test != ValidationTest::MCT;
}

bool isValidationTestDefined(ValidationTest test, std::int32_t keyLen, std::int32_t blockLen) {
    if (!isReportLength(keyLen) || !isReportLength(blockLen)) {
        return false;
    }
    // The lengths are already known to be valid, so only the GFSbox restriction is left to decide.
    return test != ValidationTest::GFSbox || blockLen == 128;
}

std::vector<ValidationCase> knownAnswerCases(const ValidationSuite& suite) {
    std::vector<ValidationCase> cases;
    // Multi-block and Monte Carlo suites leave here with no records, so the default case below is
    // not reached.
    if (!isKnownAnswerTest(suite.test) ||
        !isValidationTestDefined(suite.test, suite.keyLen, suite.blockLen)) {
        return cases;
    }
    switch (suite.test) {
        case ValidationTest::VarKey:
            for (int bits = 1; bits <= suite.keyLen; ++bits) {
                ValidationCase c = zeroCase(suite);
                // The size is taken from the zero key before it is replaced, so the length stays
                // right.
                c.key = leadingBits(c.key.size(), bits);
                cases.push_back(std::move(c));
            }
            break;
        case ValidationTest::VarTxt:
            for (int bits = 1; bits <= suite.blockLen; ++bits) {
                ValidationCase c = zeroCase(suite);
                c.input = leadingBits(c.input.size(), bits);
                cases.push_back(std::move(c));
            }
            break;
        case ValidationTest::GFSbox: {
            const FixedInputs plaintexts = gfsboxPlaintexts(suite.keyLen);
            for (int k = 0; k < plaintexts.count; ++k) {
                ValidationCase c = zeroCase(suite);
                // The decoded 16 bytes fill exactly one block, because the check above admits
                // GFSbox only with 128-bit blocks.
                c.input = tableBytes(plaintexts.values[k]);
                cases.push_back(std::move(c));
            }
            break;
        }
        case ValidationTest::KeySbox: {
            const FixedInputs keys = keysboxKeys(suite.keyLen);
            for (int k = 0; k < keys.count; ++k) {
                ValidationCase c = zeroCase(suite);
                c.key = tableBytes(keys.values[k]);
                cases.push_back(std::move(c));
            }
            break;
        }
        default: break;
    }
    return cases;
}

std::vector<ValidationCase> seededMultiblockCases(const ValidationSuite& suite, std::uint8_t direction,
                                                  std::uint64_t seed) {
    std::vector<ValidationCase> cases;
    if (!isValidationTestDefined(suite.test, suite.keyLen, suite.blockLen)) {
        return cases;
    }
    // One generator serves all the records, so each depends on the draws before it. Raising
    // MultiblockRecords adds records at the end and leaves the earlier ones unchanged.
    SeededGenerator generator = generatorFor(suite, direction, seed);
    for (int blocks = 1; blocks <= MultiblockRecords; ++blocks) {
        cases.push_back(drawCase(suite, generator, blocks));
    }
    return cases;
}

ValidationCase seededMonteCarloStart(const ValidationSuite& suite, std::uint8_t direction,
                                     std::uint64_t seed) {
    if (!isValidationTestDefined(suite.test, suite.keyLen, suite.blockLen)) {
        // An undefined suite gives a case with empty vectors, which a caller can recognise by the
        // empty key.
        return {};
    }
    // The tag includes the test, so this start does not repeat the first multi-block record of the
    // same seed.
    SeededGenerator generator = generatorFor(suite, direction, seed);
    return drawCase(suite, generator, 1);
}

}  // namespace rijndael
