// Monte Carlo records of 128-bit blocks against libcrypto's AES as the
// independent oracle: the 10,000 operations of one record in every mode and
// direction, with the chaining within the record written out from the rule
// (CBC encryption: CT(j) = E(PT(j) ^ IV(j)), PT(j+1) = IV(j), IV(j+1) =
// CT(j); decryption: PT(j) = D(CT(j)) ^ IV(j), IV(j+1) = CT(j), CT(j+1) =
// PT(j)), and the inputs of the next record. Random inputs, so that no
// all-zero block hides a block carried to the wrong place.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "cipher_api/cipher_api.h"
#include "records/monte_carlo_records.h"
#include "records/report_set.h"
#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"

namespace rijndael {
namespace {

using test::Bytes;
using test::toUpperHex;

constexpr std::size_t BlockBytes = 16;

struct OracleRecord {
    Bytes previous;  // the 9,999th output
    Bytes last;      // the 10,000th output
};

OracleRecord oracleRecord(ChainingMode mode, std::uint8_t direction, const Bytes& key, const Bytes& iv,
                          const Bytes& data) {
    const bool encrypting = direction == DIR_ENCRYPT;
    test::OpensslEcbKey cipher(encrypting ? test::AesDirection::Encrypt : test::AesDirection::Decrypt,
                               key.data(), key.size());
    Bytes chain = iv;
    Bytes in = data;
    OracleRecord out{Bytes(BlockBytes), Bytes(BlockBytes)};
    for (int j = 0; j < MonteCarloSteps; ++j) {
        Bytes result(BlockBytes);
        if (mode == ChainingMode::Ecb) {
            cipher.process(in.data(), BlockBytes, result.data());
            in = result;
        } else if (encrypting) {
            Bytes mixed(BlockBytes);
            for (std::size_t k = 0; k < BlockBytes; ++k) {
                mixed[k] = in[k] ^ chain[k];
            }
            cipher.process(mixed.data(), BlockBytes, result.data());
            in = chain;
            chain = result;
        } else {
            cipher.process(in.data(), BlockBytes, result.data());
            for (std::size_t k = 0; k < BlockBytes; ++k) {
                result[k] ^= chain[k];
            }
            chain = in;
            in = result;
        }
        out.previous = out.last;
        out.last = result;
    }
    return out;
}

TEST(MonteCarloRecord, EveryModeAndDirectionMatchesTheOracle) {
    struct Case {
        ChainingMode mode;
        std::uint8_t direction;
        const char* what;
    };
    const Case cases[] = {
        {ChainingMode::Ecb, DIR_ENCRYPT, "ECB encryption"},
        {ChainingMode::Ecb, DIR_DECRYPT, "ECB decryption"},
        {ChainingMode::Cbc, DIR_ENCRYPT, "CBC encryption"},
        {ChainingMode::Cbc, DIR_DECRYPT, "CBC decryption"},
    };
    std::mt19937 rng(20261225);
    for (const Case& c : cases) {
        for (const std::int32_t keyLen : {128, 192, 256}) {
            SCOPED_TRACE(testing::Message() << c.what << ", key " << keyLen);
            const MonteCarloSection section{c.mode, c.direction, keyLen, 128};
            const Bytes key = test::randomBytes(rng, static_cast<std::size_t>(keyLen / 8));
            const Bytes iv = test::randomBytes(rng, BlockBytes);
            const Bytes data = test::randomBytes(rng, BlockBytes);
            MonteCarloInput input;
            std::memcpy(input.key, key.data(), key.size());
            std::memcpy(input.iv, iv.data(), BlockBytes);
            std::memcpy(input.data, data.data(), BlockBytes);

            MonteCarloRecord record;
            monteCarloRecord(builtinCipher(), section, input, record);
            ASSERT_EQ(record.failure.call, FailedCall::None);
            const OracleRecord expected = oracleRecord(c.mode, c.direction, key, iv, data);
            EXPECT_EQ(toUpperHex(record.last, BlockBytes), toUpperHex(expected.last));
            EXPECT_EQ(toUpperHex(record.previous, BlockBytes), toUpperHex(expected.previous));

            // The next record: CBC encryption goes on with IV = the last
            // ciphertext and PT = the one before it (the last IV); CBC
            // decryption with IV = the last ciphertext it decrypted (the
            // 9,999th output is the 10,000th input) and CT = the last
            // plaintext; ECB from the last output.
            MonteCarloInput next;
            nextMonteCarloInput(section, input, record, next);
            EXPECT_EQ(toUpperHex(next.data, BlockBytes),
                      toUpperHex(c.mode == ChainingMode::Cbc && c.direction == DIR_ENCRYPT ? expected.previous
                                                                                           : expected.last));
            if (c.mode == ChainingMode::Cbc) {
                EXPECT_EQ(toUpperHex(next.iv, BlockBytes),
                          toUpperHex(c.direction == DIR_ENCRYPT ? expected.last : expected.previous));
            }
        }
    }
}

}  // namespace
}  // namespace rijndael
