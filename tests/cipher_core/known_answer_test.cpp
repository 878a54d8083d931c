// Known answers from FIPS-197 Appendix C, and 128-bit blocks against
// OpenSSL's AES as an independent implementation.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <random>
#include <string>

#include "cipher_core/cipher_core.h"
#include "tests/cipher_core/core_test_support.h"

namespace rijndael::test {
namespace {

// Each test takes the core through the same path: hexadecimal text is loaded into column-major
// matrices, expandKey fills a schedule, and encryptState and then decryptState work in place on
// one State with that schedule. The state left by encryption is therefore the input of decryption,
// and the order of the calls matters. Expected ciphertext comes from the fixed table or from
// opensslEncrypt, and results are compared as lower-case hex.
struct CipherExample {
    const char* source;
    std::int32_t keyLen;
    const char* key;
    const char* plaintext;
    const char* ciphertext;
};

const CipherExample kAppendixC[] = {
    {"FIPS-197 C.1", 128, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.2", 192, "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS-197 C.3", 256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(KnownAnswer, AppendixCEncryptsAndDecryptsBack) {
    for (const auto& example : kAppendixC) {
        SCOPED_TRACE(example.source);
        KeyMatrix key{};
        // A shorter key leaves the later columns at the zeros of the initializer. Byte 5 of the
        // text goes to row 1, column 1.
        loadMatrix(key, example.key);
        KeySchedule schedule{};
        ASSERT_EQ(expandKey(key, example.keyLen, 128, schedule), CORE_OK);

        State state{};
        loadMatrix(state, example.plaintext);
        ASSERT_EQ(encryptState(state, example.keyLen, 128, schedule), CORE_OK);
        // A mismatch here doesn't end the test, so the decryption below still shows whether the
        // round trip holds. The 4 limits the text to the 16 bytes of a 128-bit block.
        EXPECT_EQ(matrixHex(state, 4), example.ciphertext);

        ASSERT_EQ(decryptState(state, example.keyLen, 128, schedule), CORE_OK);
        EXPECT_EQ(matrixHex(state, 4), example.plaintext);
    }
}

// ECB encryption of one block with libcrypto; 128-bit blocks only.
std::string opensslEncrypt(const std::string& keyHex, const std::string& blockHex) {
    // Chosen by digit count: 32 digits are 16 key bytes, 48 are 24. Every other length falls to
    // AES-256, so the caller must then pass 64 digits, which fill key exactly.
    const EVP_CIPHER* cipher = keyHex.size() == 32   ? EVP_aes_128_ecb()
                               : keyHex.size() == 48 ? EVP_aes_192_ecb()
                                                     : EVP_aes_256_ecb();
    unsigned char key[32];
    unsigned char in[16];
    unsigned char out[32];
    for (std::size_t k = 0; k < keyHex.size() / 2; ++k) {
        key[k] = hexByte(keyHex, k);
    }
    for (std::size_t k = 0; k < 16; ++k) {
        in[k] = hexByte(blockHex, k);
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key, nullptr);
    // Without padding, the one full block is the whole message: the update call delivers all 16
    // bytes and no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out, &len, in, 16);
    EVP_CIPHER_CTX_free(ctx);
    std::string hex;
    char buf[3];
    for (int k = 0; k < len; ++k) {
        std::snprintf(buf, sizeof buf, "%02x", out[k]);
        hex += buf;
    }
    return hex;
}

// The generator is taken by reference, so successive calls continue one sequence instead of
// repeating it.
std::string randomHex(std::mt19937& rng, int bytes) {
    std::string hex;
    char buf[3];
    for (int k = 0; k < bytes; ++k) {
        // The mask keeps the value to two digits, which with the NUL fill buf; a value of 5
        // becomes "05".
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(rng() & 0xff));
        hex += buf;
    }
    return hex;
}

TEST(KnownAnswer, AgreesWithOpenSslForRandomKeysAndBlocks) {
    std::mt19937 rng(1997);
    for (const std::int32_t keyLen : {128, 192, 256}) {
        SCOPED_TRACE("key " + std::to_string(keyLen));
        for (int trial = 0; trial < 200; ++trial) {
            // Key first, then plaintext: swapping these draws would change every test case the
            // seed produces.
            const std::string keyHex = randomHex(rng, keyLen / 8);
            const std::string plain = randomHex(rng, 16);
            KeyMatrix key{};
            loadMatrix(key, keyHex);
            KeySchedule schedule{};
            ASSERT_EQ(expandKey(key, keyLen, 128, schedule), CORE_OK);
            State state{};
            loadMatrix(state, plain);
            ASSERT_EQ(encryptState(state, keyLen, 128, schedule), CORE_OK);
            ASSERT_EQ(matrixHex(state, 4), opensslEncrypt(keyHex, plain)) << "key " << keyHex << " plaintext " << plain;
            ASSERT_EQ(decryptState(state, keyLen, 128, schedule), CORE_OK);
            ASSERT_EQ(matrixHex(state, 4), plain);
        }
    }
}

// A long dependent chain, the way the Monte Carlo files use the core: each
// output is the next input, and decryption walks the chain back.
TEST(KnownAnswer, ChainedBlocksAgreeWithOpenSsl) {
    for (const std::int32_t keyLen : {128, 192, 256}) {
        SCOPED_TRACE("key " + std::to_string(keyLen));
        const std::string keyHex = countingHex(0x80, keyLen / 8);
        KeyMatrix key{};
        loadMatrix(key, keyHex);
        KeySchedule schedule{};
        ASSERT_EQ(expandKey(key, keyLen, 128, schedule), CORE_OK);
        // 32 zero digits match the zeroed State below, so both chains start from the same block.
        std::string expected(32, '0');
        State state{};
        for (int step = 0; step < 1000; ++step) {
            expected = opensslEncrypt(keyHex, expected);
            encryptState(state, keyLen, 128, schedule);
        }
        // One comparison covers the chain: encryption under a fixed key is one-to-one, so a single
        // wrong step would still show at the end.
        EXPECT_EQ(matrixHex(state, 4), expected);
        for (int step = 0; step < 1000; ++step) {
            decryptState(state, keyLen, 128, schedule);
        }
        EXPECT_EQ(matrixHex(state, 4), std::string(32, '0'));
    }
}

}  // namespace
}  // namespace rijndael::test
