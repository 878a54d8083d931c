// The validation Monte Carlo test: the two published chains (encryption,
// 128-bit key), and for every pair, mode and direction the record, the
// chaining and the key update against the rules written out plainly over the
// reference Rijndael, operation by operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "records/validation_monte_carlo.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael {
namespace {

using test::Bytes;
using test::fromHex;
using test::toHex;
namespace reference = test::reference;

struct Anchor {
    ChainingMode mode;
    const char* key;
    const char* iv;
    const char* plaintext;
    const char* first;  // CIPHERTEXT of COUNT = 0
    const char* last;   // CIPHERTEXT of COUNT = 99
};

// The published Monte Carlo chains of the AES validation system's example
// files (ECBMCT128.rsp and CBCMCT128.rsp, encryption).
const Anchor Anchors[] = {
    {ChainingMode::Ecb, "139a35422f1d61de3c91787fe0507afd", "", "b9145a768b7dc489a096b546f43b231f",
     "d7c3ffac9031238650901e157364c386", "fb2649694783b551eacd9d5db6126d47"},
    {ChainingMode::Cbc, "8809e7dd3a959ee5d8dbb13f501f2274", "e5c0bb535d7d54572ad06d170a0e58ae",
     "1fd4ee65603e6130cfc2a82ab3d56c24", "b127a5b4c4692d87483db0c3b0d11e64",
     "7bed7671c8913aa1330f193761523e67"},
};

TEST(ValidationMonteCarlo, ReproducesThePublishedChains) {
    for (const Anchor& anchor : Anchors) {
        SCOPED_TRACE(anchor.mode == ChainingMode::Cbc ? "CBC" : "ECB");
        const ValidationSuite suite{ValidationTest::MCT, anchor.mode, 128, 128};
        const ValidationCase start{fromHex(anchor.key), fromHex(anchor.iv), fromHex(anchor.plaintext)};
        std::vector<ValidationMonteCarloResult> results;
        const CallFailure failure =
            validationMonteCarloChain(suite, DIR_ENCRYPT, start, ValidationMonteCarloRecords, results);
        EXPECT_EQ(failure.call, FailedCall::None);
        ASSERT_EQ(results.size(), 100u);
        EXPECT_EQ(toHex(results[0].inputs.key), anchor.key);
        EXPECT_EQ(toHex(results[0].output), anchor.first);
        EXPECT_EQ(toHex(results[99].output), anchor.last);
    }
}

// ---- The rules, written out over the reference Rijndael ------------------------

struct Outputs {
    Bytes last;      // O[999]
    Bytes previous;  // O[998]
};

Bytes xorBytes(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] ^= b[k];
    }
    return out;
}

// One record as the rules have it, O[j] kept for every j.
Outputs referenceRecord(ChainingMode mode, bool encrypting, const ValidationCase& c) {
    std::vector<Bytes> in(1, c.input);
    std::vector<Bytes> out;
    for (int j = 0; j < ValidationMonteCarloSteps; ++j) {
        if (mode == ChainingMode::Ecb) {
            out.push_back(encrypting ? reference::encryptBlock(c.key, in[j])
                                     : reference::decryptBlock(c.key, in[j]));
            in.push_back(out[j]);
            continue;
        }
        const Bytes& chaining = j == 0 ? c.iv : (encrypting ? out[j - 1] : in[j - 1]);  // CV[j] = CT[j-1]
        if (encrypting) {
            out.push_back(reference::encryptBlock(c.key, xorBytes(in[j], chaining)));
            in.push_back(j == 0 ? c.iv : out[j - 1]);  // PT[j+1] = IV, then CT[j-1]
        } else {
            out.push_back(xorBytes(reference::decryptBlock(c.key, in[j]), chaining));
            in.push_back(j == 0 ? c.iv : out[j - 1]);  // CT[j+1] = IV, then PT[j-1]
        }
    }
    return {out[999], out[998]};
}

// The last keyLen bits of O[998] || O[999], XORed into the key.
Bytes referenceNextKey(const Bytes& key, const Outputs& o) {
    Bytes joined = o.previous;
    joined.insert(joined.end(), o.last.begin(), o.last.end());
    const Bytes tail(joined.end() - static_cast<long>(key.size()), joined.end());
    return xorBytes(key, tail);
}

std::string traceOf(const test::LengthPair& pair, ChainingMode mode, bool encrypting) {
    return test::pairName(pair) + (mode == ChainingMode::Cbc ? ", CBC" : ", ECB") +
           (encrypting ? ", encrypt" : ", decrypt");
}

// One record and the next record's inputs; a second record from the
// reference's own next inputs, so a key update that is wrong only in some
// bytes cannot hide behind a right first record.
TEST(ValidationMonteCarlo, RecordChainingAndKeyUpdateFollowTheRulesForEveryPair) {
    std::mt19937 rng(20261225);
    for (const test::LengthPair& pair : test::AllLengthPairs) {
        for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
            for (const bool encrypting : {true, false}) {
                SCOPED_TRACE(traceOf(pair, mode, encrypting));
                const ValidationSuite suite{ValidationTest::MCT, mode, pair.keyLen, pair.blockLen};
                const std::uint8_t direction = encrypting ? DIR_ENCRYPT : DIR_DECRYPT;
                const std::size_t blockBytes = static_cast<std::size_t>(pair.blockLen / 8);
                ValidationCase c{test::randomBytes(rng, static_cast<std::size_t>(pair.keyLen / 8)),
                                 mode == ChainingMode::Cbc ? test::randomBytes(rng, blockBytes) : Bytes(),
                                 test::randomBytes(rng, blockBytes)};
                for (int record = 0; record < 2; ++record) {
                    SCOPED_TRACE(testing::Message() << "COUNT = " << record);
                    const Outputs expected = referenceRecord(mode, encrypting, c);
                    const ValidationMonteCarloOutputs got = validationMonteCarloRecord(suite, direction, c);
                    ASSERT_EQ(got.failure.call, FailedCall::None);
                    EXPECT_EQ(toHex(got.last, blockBytes), toHex(expected.last));
                    EXPECT_EQ(toHex(got.previous, blockBytes), toHex(expected.previous));

                    const ValidationCase next = nextValidationMonteCarloCase(suite, c, got);
                    EXPECT_EQ(toHex(next.key), toHex(referenceNextKey(c.key, expected)));
                    if (mode == ChainingMode::Ecb) {
                        EXPECT_EQ(toHex(next.input), toHex(expected.last));  // I[0] = O[999]
                        EXPECT_TRUE(next.iv.empty());
                    } else {
                        EXPECT_EQ(toHex(next.iv), toHex(expected.last));         // IV = O[999]
                        EXPECT_EQ(toHex(next.input), toHex(expected.previous));  // I[0] = O[998]
                    }
                    c = ValidationCase{referenceNextKey(c.key, expected),
                                       mode == ChainingMode::Cbc ? expected.last : Bytes(),
                                       mode == ChainingMode::Cbc ? expected.previous : expected.last};
                }
            }
        }
    }
}

// The key updates of 128-bit blocks as the published rule states them,
// byte ranges spelled out: 128: K ^= O[999]; 192: K ^= last 64 bits of O[998]
// then O[999]; 256: K ^= O[998] || O[999].
TEST(ValidationMonteCarlo, KeyUpdateOf128BitBlocksIsThePublishedRule) {
    ValidationMonteCarloOutputs outputs;
    for (int k = 0; k < 16; ++k) {
        outputs.previous[k] = static_cast<std::uint8_t>(0x40 + k);
        outputs.last[k] = static_cast<std::uint8_t>(0x80 + k);
    }
    const struct {
        std::int32_t keyLen;
        std::string key;
    } cases[] = {
        {128, test::countingHex(0x80, 16)},
        {192, test::countingHex(0x48, 8) + test::countingHex(0x80, 16)},
        {256, test::countingHex(0x40, 16) + test::countingHex(0x80, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyLen);
        const ValidationSuite suite{ValidationTest::MCT, ChainingMode::Ecb, c.keyLen, 128};
        const ValidationCase zero{Bytes(static_cast<std::size_t>(c.keyLen / 8), 0), {}, Bytes(16, 0)};
        EXPECT_EQ(toHex(nextValidationMonteCarloCase(suite, zero, outputs).key), c.key);
    }
}

TEST(ValidationMonteCarlo, AChainStopsAtTheFirstFailedCall) {
    const ValidationSuite suite{ValidationTest::MCT, ChainingMode::Cbc, 128, 128};
    std::vector<ValidationMonteCarloResult> results(3);
    const ValidationCase shortKey{Bytes(8, 0), Bytes(16, 0), Bytes(16, 0)};
    EXPECT_EQ(validationMonteCarloChain(suite, DIR_ENCRYPT, shortKey, 100, results).call,
              FailedCall::MakeKey);
    EXPECT_TRUE(results.empty());
    const ValidationCase noIv{Bytes(16, 0), Bytes(), Bytes(16, 0)};
    EXPECT_EQ(validationMonteCarloRecord(suite, DIR_DECRYPT, noIv).failure.call, FailedCall::CipherInit);
    const ValidationCase twoBlocks{Bytes(16, 0), Bytes(16, 0), Bytes(32, 0)};
    EXPECT_EQ(validationMonteCarloRecord(suite, DIR_DECRYPT, twoBlocks).failure.call,
              FailedCall::BlockDecrypt);
}

}  // namespace
}  // namespace rijndael
