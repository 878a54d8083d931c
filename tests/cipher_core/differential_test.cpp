// 128-bit blocks through the core against libcrypto's AES as an independent
// implementation: random keys and blocks from a fixed seed, and a long chain
// of dependent blocks.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cipher_core/cipher_core.h"
#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"
#include "tests/support/matrix_hex.h"

namespace rijndael::test {
namespace {

KeySchedule& scheduleFor(const Bytes& keyBytes, KeySchedule& schedule) {
    KeyMatrix key{};
    loadMatrix(key, toHex(keyBytes));
    EXPECT_EQ(expandKey(key, static_cast<std::int32_t>(keyBytes.size() * 8), 128, schedule), CORE_OK);
    return schedule;
}

TEST(CoreDifferential, AgreesWithOpenSslForRandomKeysAndBlocks) {
    std::mt19937 rng(1997);
    for (const std::int32_t keyLen : {128, 192, 256}) {
        SCOPED_TRACE("key " + std::to_string(keyLen));
        for (int trial = 0; trial < 200; ++trial) {
            const Bytes keyBytes = randomBytes(rng, static_cast<std::size_t>(keyLen / 8));
            const Bytes plain = randomBytes(rng, 16);
            KeySchedule schedule{};
            scheduleFor(keyBytes, schedule);
            State state{};
            loadMatrix(state, toHex(plain));
            ASSERT_EQ(encryptState(state, keyLen, 128, schedule), CORE_OK);
            ASSERT_EQ(matrixHex(state, 4), toHex(opensslEcb(AesDirection::Encrypt, keyBytes, plain)))
                << "key " << toHex(keyBytes) << " plaintext " << toHex(plain);
            ASSERT_EQ(decryptState(state, keyLen, 128, schedule), CORE_OK);
            ASSERT_EQ(matrixHex(state, 4), toHex(plain));
        }
    }
}

// A long dependent chain, the way the Monte Carlo files use the core: each
// output is the next input, and decryption walks the chain back.
TEST(CoreDifferential, ChainedBlocksAgreeWithOpenSsl) {
    for (const std::int32_t keyLen : {128, 192, 256}) {
        SCOPED_TRACE("key " + std::to_string(keyLen));
        const Bytes keyBytes = fromHex(countingHex(0x80, keyLen / 8));
        KeySchedule schedule{};
        scheduleFor(keyBytes, schedule);
        Bytes expected(16, 0);
        State state{};
        for (int step = 0; step < 1000; ++step) {
            expected = opensslEcb(AesDirection::Encrypt, keyBytes, expected);
            encryptState(state, keyLen, 128, schedule);
        }
        EXPECT_EQ(matrixHex(state, 4), toHex(expected));
        for (int step = 0; step < 1000; ++step) {
            decryptState(state, keyLen, 128, schedule);
        }
        EXPECT_EQ(matrixHex(state, 4), std::string(32, '0'));
    }
}

}  // namespace
}  // namespace rijndael::test
