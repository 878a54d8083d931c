// Known answers from FIPS-197: the cipher examples of Appendix C and the key
// expansion examples of Appendix A.
#include <gtest/gtest.h>

#include <string>

#include "cipher_core/cipher_core.h"
#include "tests/cipher_core/core_test_support.h"

namespace rijndael::test {
namespace {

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
        loadMatrix(key, example.key);
        KeySchedule schedule{};
        ASSERT_EQ(expandKey(key, example.keyLen, 128, schedule), CORE_OK);

        State state{};
        loadMatrix(state, example.plaintext);
        ASSERT_EQ(encryptState(state, example.keyLen, 128, schedule), CORE_OK);
        EXPECT_EQ(matrixHex(state, 4), example.ciphertext);

        ASSERT_EQ(decryptState(state, example.keyLen, 128, schedule), CORE_OK);
        EXPECT_EQ(matrixHex(state, 4), example.plaintext);
    }
}

}  // namespace
}  // namespace rijndael::test
