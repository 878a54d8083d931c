// Known answers from public standards, through makeKey, cipherInit and the
// block operations: each vector is encrypted, then its ciphertext decrypted
// back, out of place and in place.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/cipher_api/test_support.h"

namespace rijndael::test {
namespace {

// Published answers are kept as hexadecimal text and turned into keys, a cipher and byte buffers
// only inside the tests. The first test takes each row through both directions; the second repeats
// one CBC row to see whether a call leaves anything behind in the instance. Results are turned
// back into text with toHex and compared with the table, so plaintext and ciphertext must be
// written in lower case, while key and IV texts may use either case where they are only decoded.
struct Vector {
    const char* source;
    const char* key;
    std::uint8_t mode;
    const char* iv;  // null in ECB
    const char* plaintext;
    const char* ciphertext;
};

// FIPS-197 Appendix C.1-C.3 (one block each) and NIST SP 800-38A F.2.1/F.2.2,
// F.2.3/F.2.4 and F.2.5/F.2.6 (the first two blocks of CBC-AES128/192/256).
const Vector Vectors[] = {
    {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", MODE_ECB, nullptr,
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.1, upper-case key text", "000102030405060708090A0B0C0D0E0F", MODE_ECB, nullptr,
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.2", "000102030405060708090a0b0c0d0e0f1011121314151617", MODE_ECB, nullptr,
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS-197 C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", MODE_ECB,
     nullptr, "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP 800-38A F.2.1/F.2.2 CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c", MODE_CBC,
     "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
    {"SP 800-38A F.2.1/F.2.2, upper-case texts", "2B7E151628AED2A6ABF7158809CF4F3C", MODE_CBC,
     "000102030405060708090A0B0C0D0E0F",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
    {"SP 800-38A F.2.3/F.2.4 CBC-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     MODE_CBC, "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
    {"SP 800-38A F.2.5/F.2.6 CBC-AES256",
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", MODE_CBC,
     "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
};

TEST(ApiKnownAnswer, EncryptThenDecryptBackOutOfPlaceAndInPlace) {
    for (const Vector& v : Vectors) {
        SCOPED_TRACE(v.source);
        // Each hexadecimal digit carries 4 bits, so the text itself sets the key length: 32 digits
        // give 128, 48 give 192 and 64 give 256.
        const auto keyLen = static_cast<std::int32_t>(std::string(v.key).size() * 4);
        const KeyInstance enc = readyKey(DIR_ENCRYPT, keyLen, 128, v.key);
        const KeyInstance dec = readyKey(DIR_DECRYPT, keyLen, 128, v.key);
        // A null IV text in the ECB rows leaves the IV bytes zero, as readyCipher starts from a
        // zeroed instance.
        const CipherInstance cipher = readyCipher(v.mode, 128, v.iv);
        const std::vector<std::uint8_t> pt = fromHex(v.plaintext);
        const std::vector<std::uint8_t> ct = fromHex(v.ciphertext);
        // The block operations take and return lengths in bits: one 16-byte block is 128, the
        // two-block CBC rows are 256.
        const auto bits = static_cast<std::int32_t>(pt.size() * 8);

        std::vector<std::uint8_t> out(pt.size());
        EXPECT_EQ(blockEncrypt(&cipher, &enc, pt.data(), bits, out.data()), bits);
        EXPECT_EQ(toHex(out), v.ciphertext);
        // Decryption starts from the table's ciphertext, not from out, so a wrong encryption above
        // cannot make this check fail too.
        EXPECT_EQ(blockDecrypt(&cipher, &dec, ct.data(), bits, out.data()), bits);
        EXPECT_EQ(toHex(out), v.plaintext);

        std::vector<std::uint8_t> buffer = pt;
        EXPECT_EQ(blockEncrypt(&cipher, &enc, buffer.data(), bits, buffer.data()), bits);
        EXPECT_EQ(toHex(buffer), v.ciphertext);
        // Here the input is the encryption result just written. With two CBC blocks, the first
        // ciphertext block is still needed to recover the second plaintext block after its place
        // has been overwritten.
        EXPECT_EQ(blockDecrypt(&cipher, &dec, buffer.data(), bits, buffer.data()), bits);
        EXPECT_EQ(toHex(buffer), v.plaintext);
    }
}

// CBC does not advance the instance's IV: a second call starts from it again.
TEST(ApiKnownAnswer, RepeatedCbcCallGivesTheSameBytes) {
    // Index 4 is the lower-case CBC-AES128 row; a row inserted before it would shift the choice.
    const Vector& v = Vectors[4];
    const KeyInstance enc = readyKey(DIR_ENCRYPT, 128, 128, v.key);
    const CipherInstance cipher = readyCipher(MODE_CBC, 128, v.iv);
    const std::vector<std::uint8_t> pt = fromHex(v.plaintext);
    std::vector<std::uint8_t> out(pt.size());
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        // Clearing the buffer keeps the first call's correct bytes from passing for the second
        // call's output.
        std::fill(out.begin(), out.end(), 0);
        EXPECT_EQ(blockEncrypt(&cipher, &enc, pt.data(), 256, out.data()), 256);
        EXPECT_EQ(toHex(out), v.ciphertext);
    }
    // The row's IV text must be lower case to match toHex.
    EXPECT_EQ(toHex(cipher.IV, 16), v.iv);
}

}  // namespace
}  // namespace rijndael::test
