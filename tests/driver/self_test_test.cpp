// The start-up check of the cipher against FIPS-197 Appendix C.
#include <string>

#include <gtest/gtest.h>

#include "cipher_api/cipher_implementation.h"
#include "driver/self_test.h"

namespace rijndael {
namespace {

TEST(SelfTest, TheFips197ExamplesPassSilently) {
    // The buffer starts with text so that the empty string expected below proves that success
    // clears it, rather than leaving it alone.
    char message[256] = "untouched";
    EXPECT_TRUE(checkKnownAnswers(builtinCipher(), Fips197Examples, 3, message, sizeof message)) << message;
    EXPECT_STREQ(message, "");
    testing::internal::CaptureStdout();
    runSelfTest(builtinCipher());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SelfTest, DescribesTheFirstFault) {
    // These are copies, so changing them leaves the shared examples intact for the other tests.
    KnownAnswer wrongCiphertext = Fips197Examples[1];
    // Flips the lowest bit of the last byte, 0x91 to 0x90. The message must show the computed
    // block first and the altered one as expected.
    wrongCiphertext.ciphertext[15] ^= 0x01;
    KnownAnswer wrongPlaintext = Fips197Examples[2];
    wrongPlaintext.plaintext[0] ^= 0x80;
    KnownAnswer badKey = Fips197Examples[0];
    // The length is right, but the final "g" is no hexadecimal digit.
    badKey.keyText = "000102030405060708090a0b0c0d0e0g";
    KnownAnswer shortKey = Fips197Examples[2];
    // Holds 32 digits where a 256-bit key needs 64.
    shortKey.keyText = "000102030405060708090a0b0c0d0e0f";

    const struct {
        const char* name;
        const KnownAnswer& answer;
        std::string message;
    } cases[] = {
        {"ciphertext", wrongCiphertext,
         "FIPS-197 C.2 (AES-192): encryption gives DDA97CA4864CDFE06EAF70A0EC0D7191, expected "
         "DDA97CA4864CDFE06EAF70A0EC0D7190"},
        // The plaintext is encrypted first, so its change shows there.
        {"plaintext", wrongPlaintext, "FIPS-197 C.3 (AES-256): encryption gives "},
        {"invalid key text", badKey, "FIPS-197 C.1 (AES-128): makeKey (encryption) returned -2"},
        {"key text too short", shortKey, "FIPS-197 C.3 (AES-256): makeKey (encryption) returned -2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A correct answer comes first, so the check has to go on past it to reach the fault.
        const KnownAnswer answers[] = {Fips197Examples[0], c.answer};
        char message[256];
        EXPECT_FALSE(checkKnownAnswers(builtinCipher(), answers, 2, message, sizeof message));
        // Compares the beginning alone, since the plaintext case leaves out the block that
        // results.
        EXPECT_EQ(std::string(message).substr(0, c.message.size()), c.message);
    }
}

TEST(SelfTest, CutsTheMessageToItsBuffer) {
    KnownAnswer answer = Fips197Examples[0];
    answer.ciphertext[0] ^= 0xff;
    // Room for seven characters and the terminating NUL, which is just "FIPS-19".
    char tiny[8];
    EXPECT_FALSE(checkKnownAnswers(builtinCipher(), &answer, 1, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "FIPS-19");
}

}  // namespace
}  // namespace rijndael
