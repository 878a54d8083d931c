// The stand-in on its own: its three ciphers, faults chosen by call, count,
// key length and in-place use, the counts, and the text form of a script.
#include <string>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/stand_in/stand_in_cipher.h"
#include "tests/support/bytes.h"

namespace rijndael::stand_in {
namespace {

using test::Bytes;
using test::fromHex;
using test::toHex;

// Keeps both result codes beside the instances rather than asserting on them, so a test can expect
// a refusal as well as a success.
struct Instances {
    KeyInstance key{};
    CipherInstance cipher{};
    std::int32_t made = 0;
    std::int32_t initialised = 0;
};

Instances setUp(std::uint8_t direction, const std::string& keyText, std::uint8_t mode = MODE_ECB,
                const char* iv = nullptr) {
    Instances in;
    // Both lengths are set before the calls because the number of IV digits expected depends on
    // blockLen: 128 / 4 = 32.
    in.key.blockLen = in.cipher.blockLen = 128;
    in.made =
        stand_in::makeKey(&in.key, direction, static_cast<std::int32_t>(keyText.size() * 4), keyText.c_str());
    in.initialised = stand_in::cipherInit(&in.cipher, mode, iv);
    return in;
}

// The 128-bit key and plaintext of FIPS-197 Appendix C.1, whose published ciphertext the reference
// cipher has to reproduce below.
const std::string C1Key = "000102030405060708090a0b0c0d0e0f";
const Bytes C1Plain = fromHex("00112233445566778899aabbccddeeff");

TEST(StandIn, TheReferenceCipherIsRijndaelWithTheInterfaceChecks) {
    setScript({});
    Instances enc = setUp(DIR_ENCRYPT, C1Key);
    ASSERT_EQ(enc.made, RESULT_OK);
    Bytes out(16);
    EXPECT_EQ(stand_in::blockEncrypt(&enc.cipher, &enc.key, C1Plain.data(), 128, out.data()), 128);
    EXPECT_EQ(toHex(out), "69c4e0d86a7b0430d8cdb78070b4c55a");
    // Input and output are the same buffer here, so the refusal must also leave `out` alone: the
    // decryption that follows still needs the ciphertext in it.
    EXPECT_EQ(stand_in::blockDecrypt(&enc.cipher, &enc.key, out.data(), 128, out.data()), ERR_CIPHER_STATE)
        << "an encryption key refused for decryption";
    Instances dec = setUp(DIR_DECRYPT, C1Key);
    EXPECT_EQ(stand_in::blockDecrypt(&dec.cipher, &dec.key, out.data(), 128, out.data()), 128);
    EXPECT_EQ(toHex(out), toHex(C1Plain));
    // blockRounds reports success as RESULT_OK, where the block operations return the number of
    // bits processed.
    EXPECT_EQ(stand_in::blockRounds(&enc.cipher, &enc.key, C1Plain.data(), 128, out.data(), 1), RESULT_OK);
    EXPECT_EQ(toHex(out), "89d810e8855ace682d1843d8cb128fe4") << "FIPS-197 Appendix B, round 1";

    // One bad input for each check: a last key digit that is not hexadecimal, a direction that is
    // neither encrypt nor decrypt, and an IV with bad digits.
    EXPECT_EQ(setUp(DIR_ENCRYPT, "000102030405060708090a0b0c0d0e0g").made, ERR_KEY_MATERIAL);
    EXPECT_EQ(setUp(2, C1Key).made, ERR_KEY_DIRECTION);
    EXPECT_EQ(setUp(DIR_ENCRYPT, C1Key, MODE_CBC, "00zz").initialised, ERR_CIPHER_INSTANCE);
}

TEST(StandIn, XorAndAddOneCiphers) {
    setScript({Cipher::Xor, {}});
    Instances in = setUp(DIR_ENCRYPT, C1Key);
    Bytes out(16);
    EXPECT_EQ(stand_in::blockEncrypt(&in.cipher, &in.key, C1Plain.data(), 128, out.data()), 128);
    // The first bytes by hand: 00 XOR 5a = 5a, 11 XOR 5a = 4b.
    EXPECT_EQ(toHex(out), "5a4b78691e0f3c2dd2c3f0e19687b4a5");

    setScript({Cipher::AddOne, {}});
    in = setUp(DIR_DECRYPT, C1Key, MODE_CBC, "0102030405060708090A0B0C0D0E0F10");
    EXPECT_EQ(stand_in::blockDecrypt(&in.cipher, &in.key, C1Plain.data(), 128, out.data()), 128);
    // The IV is XORed in before the one is added, even when decrypting: 00 XOR 01 = 01, plus one
    // is 02; 11 XOR 02 = 13, plus one is 14; at the end ff XOR 10 = ef, plus one is f0.
    EXPECT_EQ(toHex(out), "02142238425462808294a2b8c2d4e2f0");
}

// Three faults of different kinds share one script, and each is checked both where it must strike
// and on a neighbouring call it must leave alone.
TEST(StandIn, FaultsByCallCountKeyLengthAndPlace) {
    Script script{Cipher::Reference, {}};
    script.faults.push_back({.call = Call::BlockEncrypt, .at = 2, .result = ERR_CIPHER_STATE});
    script.faults.push_back(
        {.call = Call::BlockDecrypt, .inPlaceOnly = true, .spoil = true, .spoiledByte = 15});
    script.faults.push_back({.call = Call::MakeKey, .keyLen = 192, .result = -2});
    setScript(script);
    Instances enc = setUp(DIR_ENCRYPT, C1Key);
    Bytes first(16), second(16), third(16);
    EXPECT_EQ(stand_in::blockEncrypt(&enc.cipher, &enc.key, C1Plain.data(), 128, first.data()), 128);
    EXPECT_EQ(stand_in::blockEncrypt(&enc.cipher, &enc.key, C1Plain.data(), 128, second.data()),
              ERR_CIPHER_STATE);
    EXPECT_EQ(toHex(second), std::string(32, '0')) << "a refused call writes nothing";
    // The third encryption works again: `at` picks exactly the second call, not every call from
    // the second on.
    EXPECT_EQ(stand_in::blockEncrypt(&enc.cipher, &enc.key, C1Plain.data(), 128, third.data()), 128);

    Instances dec = setUp(DIR_DECRYPT, C1Key);
    Bytes apart(16);
    EXPECT_EQ(stand_in::blockDecrypt(&dec.cipher, &dec.key, first.data(), 128, apart.data()), 128);
    EXPECT_EQ(toHex(apart), toHex(C1Plain)) << "only in place is spoiled";
    // A spoiled call still does its work and returns 128. Only byte 15 differs from the plaintext,
    // with bit 0 flipped: ff becomes fe.
    EXPECT_EQ(stand_in::blockDecrypt(&dec.cipher, &dec.key, first.data(), 128, first.data()), 128);
    EXPECT_EQ(toHex(first), "00112233445566778899aabbccddeefe");

    EXPECT_EQ(setUp(DIR_ENCRYPT, C1Key + "1011121314151617").made, -2);
    // The qualified name is needed because the variable hides the function of the same name inside
    // its own initialiser. The counts include calls that a fault refused: blockEncrypt is 3 with
    // the second one failing, and makeKey is 3 with the 192-bit key rejected.
    const Counts counts = stand_in::counts();
    EXPECT_EQ(counts.makeKey, 3);
    EXPECT_EQ(counts.cipherInit, 3);
    EXPECT_EQ(counts.blockEncrypt, 3);
    EXPECT_EQ(counts.blockDecrypt, 2);
}

// Of the four texts, the second counts for its lower-case digits and the third for having 34
// digits where 32 should end the text. The null IV in ECB does not count, which leaves 2.
TEST(StandIn, CountsIvTextsThatAreNotUpperCaseDigits) {
    setScript({});
    setUp(DIR_ENCRYPT, C1Key, MODE_CBC, "000102030405060708090A0B0C0D0E0F");
    setUp(DIR_ENCRYPT, C1Key, MODE_CBC, "000102030405060708090a0b0c0d0e0f");
    setUp(DIR_ENCRYPT, C1Key, MODE_CBC, "000102030405060708090A0B0C0D0E0F00");
    setUp(DIR_ENCRYPT, C1Key, MODE_ECB, nullptr);
    EXPECT_EQ(counts().ivTextsNotUpperHex, 2);
}

// A fault for CBC alone leaves every ECB call working: the known-answer
// sections and the self-test use ECB, only the CBC Monte Carlo sections CBC.
TEST(StandIn, AFaultInCbcModeOnly) {
    Script script;
    std::string error;
    ASSERT_TRUE(parseScript("reference blockEncrypt/cbc:return=-5 cipherInit/cbc:return=-7", script, error))
        << error;
    // An assertion, not an expectation, since the next line indexes the list.
    ASSERT_EQ(script.faults.size(), 2u);
    EXPECT_TRUE(script.faults[0].cbcOnly);
    setScript(script);
    Instances ecb = setUp(DIR_ENCRYPT, C1Key);
    Bytes out(16);
    EXPECT_EQ(stand_in::blockEncrypt(&ecb.cipher, &ecb.key, C1Plain.data(), 128, out.data()), 128);
    CipherInstance cbc{};
    cbc.blockLen = 128;
    EXPECT_EQ(stand_in::cipherInit(&cbc, MODE_CBC, "000102030405060708090A0B0C0D0E0F"), -7);
    // The failing cipherInit returned without touching the instance, so the mode is set by hand;
    // otherwise the CBC fault of blockEncrypt would not match.
    cbc.mode = MODE_CBC;
    EXPECT_EQ(stand_in::blockEncrypt(&cbc, &ecb.key, C1Plain.data(), 128, out.data()), -5);
}

TEST(StandIn, TheTextFormOfAScript) {
    Script script;
    std::string error;
    ASSERT_TRUE(
        parseScript("reference blockEncrypt/key=192:spoil=15 blockDecrypt#3/in-place:return=-5 "
                    "makeKey#7:return=-2 blockRounds:spoil=all",
                    script, error))
        << error;
    EXPECT_EQ(script.cipher, Cipher::Reference);
    ASSERT_EQ(script.faults.size(), 4u);
    EXPECT_EQ(script.faults[0].call, Call::BlockEncrypt);
    EXPECT_EQ(script.faults[0].keyLen, 192);
    EXPECT_TRUE(script.faults[0].spoil);
    EXPECT_EQ(script.faults[0].spoiledByte, 15);
    EXPECT_EQ(script.faults[1].at, 3);
    EXPECT_TRUE(script.faults[1].inPlaceOnly);
    EXPECT_EQ(script.faults[1].result, -5);
    EXPECT_EQ(script.faults[2].call, Call::MakeKey);
    // `all` is stored as -1, the value that spoils every byte written.
    EXPECT_EQ(script.faults[3].spoiledByte, -1);
    ASSERT_TRUE(parseScript("xor", script, error));
    EXPECT_EQ(script.cipher, Cipher::Xor);
    ASSERT_TRUE(parseScript("xor-wide", script, error));
    EXPECT_EQ(script.cipher, Cipher::XorWide);
    // The same Script held four faults from the first parse, so an empty list shows that parsing
    // replaces the old contents instead of adding to them.
    EXPECT_TRUE(script.faults.empty());

    // Among these, `#0` is refused in the text form although 0 in a Fault means every call, and
    // makeKey cannot be spoiled because it writes no output block. The others lack an action or a
    // code, or use an unknown cipher, call, key length or condition.
    for (const char* bad : {"", "aes", "reference blockEncrypt", "reference blockEncrypt:return=",
                            "reference blockEncrypt#0:return=1", "reference makeKey:spoil=1",
                            "reference blockEncrypt/key=x:spoil=1", "reference blockSomething:return=1",
                            "reference blockEncrypt/sideways:return=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseScript(bad, script, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace rijndael::stand_in
