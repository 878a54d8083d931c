// makeKey, cipherInit and copyKeyText: the hexadecimal pair rule, the order of
// the tests in each operation and what the instance holds after each failure.
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/cipher_api/instances.h"
#include "tests/support/bytes.h"

namespace rijndael::test {
namespace {

// FIPS-197 Appendix C key texts and the NIST SP 800-38A key, which has letters.
const std::string Key128 = "000102030405060708090a0b0c0d0e0f";
const std::string Key192 = "000102030405060708090a0b0c0d0e0f1011121314151617";
const std::string Key256 = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string LetterKey = "2b7e151628aed2a6abf7158809cf4f3c";

char upper(char c) {
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper(std::string text) {
    for (char& c : text) c = upper(c);
    return text;
}

const std::string& keyTextOf(std::int32_t keyLen) {
    return keyLen == 128 ? Key128 : keyLen == 192 ? Key192 : Key256;
}

// ---- makeKey --------------------------------------------------------------

TEST(MakeKey, CaseOfTheLettersDoesNotMatter) {
    for (const std::string& text : {LetterKey, Key192, Key256}) {
        SCOPED_TRACE(text);
        const auto keyLen = static_cast<std::int32_t>(text.size() * 4);
        std::string mixed = text;
        for (std::size_t k = 0; k < mixed.size(); k += 2) mixed[k] = upper(mixed[k]);
        const KeyInstance lower = readyKey(DIR_ENCRYPT, keyLen, 128, text);
        EXPECT_EQ(scheduleHex(readyKey(DIR_ENCRYPT, keyLen, 128, upper(text)).keySchedule),
                  scheduleHex(lower.keySchedule));
        EXPECT_EQ(scheduleHex(readyKey(DIR_ENCRYPT, keyLen, 128, mixed).keySchedule),
                  scheduleHex(lower.keySchedule));
    }
}

TEST(MakeKey, DirectionDoesNotInfluenceTheSchedule) {
    for (std::int32_t blockLen : {128, 192, 256}) {
        SCOPED_TRACE(blockLen);
        const KeyInstance enc = readyKey(DIR_ENCRYPT, 256, blockLen, Key256);
        const KeyInstance dec = readyKey(DIR_DECRYPT, 256, blockLen, Key256);
        EXPECT_EQ(dec.direction, DIR_DECRYPT);
        EXPECT_EQ(scheduleHex(dec.keySchedule), scheduleHex(enc.keySchedule));
    }
}

TEST(MakeKey, CopiesAndDecodesOnlyKeyLenOverFourCharacters) {
    for (std::int32_t keyLen : {128, 192, 256}) {
        SCOPED_TRACE(keyLen);
        const std::string& text = keyTextOf(keyLen);
        // Anything after the digits is ignored, even characters that are not digits.
        const KeyInstance longer = readyKey(DIR_ENCRYPT, keyLen, 128, text + "89abcdef" + "zz -");
        EXPECT_STREQ(longer.keyMaterial, text.c_str());
        EXPECT_EQ(scheduleHex(longer.keySchedule),
                  scheduleHex(readyKey(DIR_ENCRYPT, keyLen, 128, text).keySchedule));
    }
}

TEST(MakeKey, EmptyTextDecodesTheStoredTextAgain) {
    KeyInstance key = readyKey(DIR_ENCRYPT, 128, 128, LetterKey);
    // A new block length and a wiped schedule show that the stored text is
    // really expanded again, not merely left alone.
    key.blockLen = 256;
    std::memset(key.keySchedule, 0, sizeof(key.keySchedule));
    ASSERT_EQ(makeKey(&key, DIR_DECRYPT, 128, ""), RESULT_OK);
    EXPECT_EQ(key.direction, DIR_DECRYPT);
    EXPECT_STREQ(key.keyMaterial, LetterKey.c_str());
    EXPECT_EQ(scheduleHex(key.keySchedule),
              scheduleHex(readyKey(DIR_ENCRYPT, 128, 256, LetterKey).keySchedule));
}

TEST(MakeKey, FreshInstanceWithEmptyTextFails) {
    KeyInstance key{};
    key.blockLen = 128;
    EXPECT_EQ(makeKey(&key, DIR_ENCRYPT, 128, ""), ERR_KEY_MATERIAL);
    EXPECT_EQ(key.keyLen, 128);
    EXPECT_EQ(scheduleHex(key.keySchedule), scheduleHex(KeyInstance{}.keySchedule));
}

TEST(MakeKey, UnsupportedBlockLengthSucceedsAndLeavesTheSchedule) {
    KeyInstance key = readyKey(DIR_ENCRYPT, 128, 128, Key128);
    const std::string before = scheduleHex(key.keySchedule);
    key.blockLen = 100;
    EXPECT_EQ(makeKey(&key, DIR_ENCRYPT, 128, LetterKey.c_str()), RESULT_OK);
    EXPECT_STREQ(key.keyMaterial, LetterKey.c_str());
    EXPECT_EQ(scheduleHex(key.keySchedule), before);
    EXPECT_EQ(key.blockLen, 100);
}

TEST(MakeKey, NullKeyInstance) {
    EXPECT_EQ(makeKey(nullptr, DIR_ENCRYPT, 128, Key128.c_str()), ERR_KEY_INSTANCE);
    EXPECT_EQ(makeKey(nullptr, 7, 0, nullptr), ERR_KEY_INSTANCE);
}

// makeKey tests, in this order:
//   1. key null                      -> ERR_KEY_INSTANCE (NullKeyInstance)
//   2. direction neither DIR_ENCRYPT nor DIR_DECRYPT
//                                    -> ERR_KEY_DIRECTION, instance unchanged
//   3. keyLen not 128, 192 or 256    -> ERR_KEY_MATERIAL, the new direction stored
//   4. keyMaterial null              -> ERR_KEY_MATERIAL, direction and keyLen stored
//   5. an invalid character among the first keyLen / 4 of the text (a
//      non-empty text is copied first, so a short one fails at its NUL; an
//      empty one leaves the stored text to be decoded)
//                                    -> ERR_KEY_MATERIAL, direction, keyLen and
//                                       the text stored, keySchedule unchanged
// After a failure at step 3, 4 or 5, direction and keyLen may no longer match
// keySchedule; the block operations do not detect that.
//
// Each case starts from an encryption key made from LetterKey (128 bits, 128-bit
// blocks); `expect` turns a copy of that instance into what must be left.
struct MakeKeyFailure {
    const char* name;
    std::uint8_t direction;
    std::int32_t keyLen;
    const char* text;
    std::int32_t result;
    std::function<void(KeyInstance&)> expect;
};

void setText(KeyInstance& key, const char* text) {
    std::memcpy(key.keyMaterial, text, std::strlen(text) + 1);
}

TEST(MakeKey, FailuresInTheOrderTested) {
    const auto unchanged = [](KeyInstance&) {};
    const auto newDirection = [](KeyInstance& k) { k.direction = DIR_DECRYPT; };
    const std::vector<MakeKeyFailure> cases = {
        {"direction 2", 2, 128, Key128.c_str(), ERR_KEY_DIRECTION, unchanged},
        {"direction 255", 255, 128, Key128.c_str(), ERR_KEY_DIRECTION, unchanged},
        {"direction before key length", 2, 0, nullptr, ERR_KEY_DIRECTION, unchanged},
        {"keyLen 0", DIR_DECRYPT, 0, Key128.c_str(), ERR_KEY_MATERIAL, newDirection},
        {"keyLen 64", DIR_DECRYPT, 64, Key128.c_str(), ERR_KEY_MATERIAL, newDirection},
        {"keyLen 160", DIR_DECRYPT, 160, Key128.c_str(), ERR_KEY_MATERIAL, newDirection},
        {"keyLen 512", DIR_DECRYPT, 512, Key128.c_str(), ERR_KEY_MATERIAL, newDirection},
        {"keyLen -128", DIR_DECRYPT, -128, Key128.c_str(), ERR_KEY_MATERIAL, newDirection},
        {"keyLen 129", DIR_DECRYPT, 129, Key128.c_str(), ERR_KEY_MATERIAL, newDirection},
        {"key length before null text", DIR_DECRYPT, 100, nullptr, ERR_KEY_MATERIAL, newDirection},
        {"null text", DIR_DECRYPT, 192, nullptr, ERR_KEY_MATERIAL,
         [](KeyInstance& k) {
             k.direction = DIR_DECRYPT;
             k.keyLen = 192;
         }},
        {"text too short for keyLen 192", DIR_DECRYPT, 192, Key128.c_str(), ERR_KEY_MATERIAL,
         [](KeyInstance& k) {
             k.direction = DIR_DECRYPT;
             k.keyLen = 192;
             setText(k, Key128.c_str());
         }},
        {"odd number of digits", DIR_ENCRYPT, 128, "000102030405060708090a0b0c0d0e0", ERR_KEY_MATERIAL,
         [](KeyInstance& k) { setText(k, "000102030405060708090a0b0c0d0e0"); }},
        {"empty text, stored text too short for keyLen 256", DIR_DECRYPT, 256, "", ERR_KEY_MATERIAL,
         [](KeyInstance& k) {
             k.direction = DIR_DECRYPT;
             k.keyLen = 256;
         }},
        {"g in the first pair", DIR_ENCRYPT, 128, "g00102030405060708090a0b0c0d0e0f", ERR_KEY_MATERIAL,
         [](KeyInstance& k) { setText(k, "g00102030405060708090a0b0c0d0e0f"); }},
        {"blank as the last digit", DIR_ENCRYPT, 128, "000102030405060708090a0b0c0d0e0 ", ERR_KEY_MATERIAL,
         [](KeyInstance& k) { setText(k, "000102030405060708090a0b0c0d0e0 "); }},
        {"sign in the middle", DIR_ENCRYPT, 128, "0001020304050607-8090a0b0c0d0e0f", ERR_KEY_MATERIAL,
         [](KeyInstance& k) { setText(k, "0001020304050607-8090a0b0c0d0e0f"); }},
    };
    for (const MakeKeyFailure& c : cases) {
        SCOPED_TRACE(c.name);
        KeyInstance key = readyKey(DIR_ENCRYPT, 128, 128, LetterKey);
        KeyInstance expected = key;
        c.expect(expected);
        EXPECT_EQ(makeKey(&key, c.direction, c.keyLen, c.text), c.result);
        EXPECT_EQ(describe(key), describe(expected));
    }
}

// Every character that is not a digit, at every position among the decoded
// characters, fails; at the first position after them it is ignored.
TEST(MakeKey, InvalidCharacterAtEveryDecodedPosition) {
    const char invalid[] = {' ', '+', '-', '/', ':', '@', 'G', '`', 'g', '\x7f', '\x80', '\xff'};
    for (std::int32_t keyLen : {128, 192, 256}) {
        const std::string& text = keyTextOf(keyLen);
        const std::string schedule = scheduleHex(readyKey(DIR_ENCRYPT, keyLen, 128, text).keySchedule);
        for (char bad : invalid) {
            for (std::size_t pos = 0; pos < text.size(); ++pos) {
                SCOPED_TRACE(testing::Message() << "keyLen " << keyLen << " position " << pos << " character "
                                                << int(static_cast<unsigned char>(bad)));
                std::string broken = text;
                broken[pos] = bad;
                KeyInstance key{};
                key.blockLen = 128;
                EXPECT_EQ(makeKey(&key, DIR_ENCRYPT, keyLen, broken.c_str()), ERR_KEY_MATERIAL);
            }
            SCOPED_TRACE(testing::Message()
                         << "keyLen " << keyLen << " trailing " << int(static_cast<unsigned char>(bad)));
            EXPECT_EQ(scheduleHex(readyKey(DIR_ENCRYPT, keyLen, 128, text + bad).keySchedule), schedule);
        }
    }
}

// ---- cipherInit -----------------------------------------------------------

const char IVText[] = "000102030405060708090a0b0c0d0e0f";

TEST(CipherInit, DecodesTheVectorInBlockOrder) {
    const CipherInstance cipher = readyCipher(MODE_CBC, 128, "F0e1D2c3B4a5968778695A4b3C2d1E0f");
    EXPECT_EQ(cipher.mode, MODE_CBC);
    EXPECT_EQ(toHex(cipher.IV, 16), "f0e1d2c3b4a5968778695a4b3c2d1e0f");
    EXPECT_EQ(toHex(cipher.IV + 16, 16), std::string(32, '0'));
}

TEST(CipherInit, NullVectorKeepsThePreviousBytes) {
    CipherInstance cipher = readyCipher(MODE_CBC, 128, IVText);
    EXPECT_EQ(cipherInit(&cipher, MODE_ECB, nullptr), RESULT_OK);
    EXPECT_EQ(cipher.mode, MODE_ECB);
    EXPECT_EQ(toHex(cipher.IV, 16), IVText);
}

TEST(CipherInit, CharactersAfterTheDecodedOnesAreIgnored) {
    const std::string text = std::string(IVText) + "zz";
    EXPECT_EQ(toHex(readyCipher(MODE_CBC, 128, text.c_str()).IV, 16), IVText);
}

TEST(CipherInit, NullCipherIsRefusedBeforeTheMode) {
    EXPECT_EQ(cipherInit(nullptr, MODE_CBC, IVText), ERR_CIPHER_STATE);
    EXPECT_EQ(cipherInit(nullptr, 0, IVText), ERR_CIPHER_STATE);
}

// cipherInit tests, in this order:
//   1. cipher null                   -> ERR_CIPHER_STATE (NullCipherIsRefusedBeforeTheMode)
//   2. mode not MODE_ECB, MODE_CBC or MODE_RESERVED
//                                    -> ERR_CIPHER_MODE, instance unchanged
//      (the mode is stored now; a null IV ends here with RESULT_OK)
//   3. an invalid character among the blockLen / 8 pairs decoded (at most 32)
//                                    -> ERR_CIPHER_INSTANCE, the IV bytes before
//                                       the bad pair replaced
// An empty text is not a null IV: with a blockLen of 8 or more it fails at 3.
//
// Each case starts from a CBC instance of 128-bit blocks whose IV is all 0x5a.
struct CipherInitFailure {
    const char* name;
    std::uint8_t mode;
    const char* text;
    std::int32_t result;
    std::function<void(CipherInstance&)> expect;
};

TEST(CipherInit, FailuresInTheOrderTested) {
    const auto unchanged = [](CipherInstance&) {};
    const auto reserved = [](CipherInstance& c) { c.mode = MODE_RESERVED; };
    const auto replaced = [](std::size_t bytes) {
        return [bytes](CipherInstance& c) {
            c.mode = MODE_RESERVED;
            for (std::size_t k = 0; k < bytes; ++k) c.IV[k] = static_cast<std::uint8_t>(k);
        };
    };
    const std::vector<CipherInitFailure> cases = {
        {"mode 0", 0, IVText, ERR_CIPHER_MODE, unchanged},
        {"mode 4", 4, IVText, ERR_CIPHER_MODE, unchanged},
        {"mode 255", 255, IVText, ERR_CIPHER_MODE, unchanged},
        {"mode before the vector", 0, "zz", ERR_CIPHER_MODE, unchanged},
        {"empty text", MODE_RESERVED, "", ERR_CIPHER_INSTANCE, reserved},
        {"first character", MODE_RESERVED, "x00102030405060708090a0b0c0d0e0f", ERR_CIPHER_INSTANCE, reserved},
        {"second character", MODE_RESERVED, "0x0102030405060708090a0b0c0d0e0f", ERR_CIPHER_INSTANCE,
         reserved},
        {"11th character", MODE_RESERVED, "0001020304+5060708090a0b0c0d0e0f", ERR_CIPHER_INSTANCE,
         replaced(5)},
        {"text of 20 digits", MODE_RESERVED, "00010203040506070809", ERR_CIPHER_INSTANCE, replaced(10)},
        {"last character", MODE_RESERVED, "000102030405060708090a0b0c0d0e0g", ERR_CIPHER_INSTANCE,
         replaced(15)},
    };
    for (const CipherInitFailure& c : cases) {
        SCOPED_TRACE(c.name);
        CipherInstance cipher{};
        cipher.blockLen = 128;
        cipher.mode = MODE_CBC;
        std::memset(cipher.IV, 0x5a, sizeof(cipher.IV));
        CipherInstance expected = cipher;
        c.expect(expected);
        EXPECT_EQ(cipherInit(&cipher, c.mode, c.text), c.result);
        EXPECT_EQ(describe(cipher), describe(expected));
    }
}

// The number of bytes decoded follows blockLen / 8, capped at the 32 bytes of
// IV. The text has exactly 64 digits, so decoding a 33rd byte would meet its
// NUL and fail; the 0xff digits would also show in blockLen if anything were
// written past IV.
TEST(CipherInit, BytesDecodedForEachBlockLength) {
    const std::string text(64, 'f');
    const struct {
        std::int32_t blockLen;
        std::size_t bytes;
    } cases[] = {{INT32_MIN, 0}, {-128, 0}, {0, 0},    {7, 0},    {8, 1},
                 {15, 1},        {64, 8},   {100, 12}, {128, 16}, {192, 24},
                 {256, 32},      {263, 32}, {288, 32}, {512, 32}, {INT32_MAX, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blockLen);
        CipherInstance cipher{};
        cipher.blockLen = c.blockLen;
        std::memset(cipher.IV, 0x5a, sizeof(cipher.IV));
        CipherInstance expected = cipher;
        expected.mode = MODE_CBC;
        std::memset(expected.IV, 0xff, c.bytes);
        EXPECT_EQ(cipherInit(&cipher, MODE_CBC, text.c_str()), RESULT_OK);
        EXPECT_EQ(describe(cipher), describe(expected));
    }
}

TEST(CipherInit, EmptyTextWithABlockLengthBelowEightDecodesNothing) {
    CipherInstance cipher{};
    cipher.blockLen = 7;
    EXPECT_EQ(cipherInit(&cipher, MODE_CBC, ""), RESULT_OK);
    EXPECT_EQ(cipher.mode, MODE_CBC);
}

// All 256 character values, as the high and as the low digit of a pair.
TEST(CipherInit, EveryCharacterValueInBothPositionsOfAPair) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const char ch = static_cast<char>(static_cast<unsigned char>(c));
        const int digit = hexDigitValue(ch);
        const char asHigh[] = {ch, '7', '\0'};
        const char asLow[] = {'7', ch, '\0'};

        CipherInstance cipher{};
        cipher.blockLen = 8;
        cipher.IV[0] = 0x5a;
        EXPECT_EQ(cipherInit(&cipher, MODE_ECB, asHigh), digit < 0 ? ERR_CIPHER_INSTANCE : RESULT_OK);
        EXPECT_EQ(int(cipher.IV[0]), digit < 0 ? 0x5a : digit << 4 | 7);

        cipher.IV[0] = 0x5a;
        EXPECT_EQ(cipherInit(&cipher, MODE_ECB, asLow), digit < 0 ? ERR_CIPHER_INSTANCE : RESULT_OK);
        EXPECT_EQ(int(cipher.IV[0]), digit < 0 ? 0x5a : 7 << 4 | digit);
    }
}

// ---- copyKeyText ----------------------------------------------------------

TEST(CopyKeyText, CopiesAtMostMaxLenCharactersAndANul) {
    const struct {
        const char* src;
        std::uint32_t maxLen;
        const char* copied;
    } cases[] = {
        {"abcdef", 0, ""}, {"abcdef", 4, "abcd"}, {"abcdef", 6, "abcdef"}, {"abc", 8, "abc"}, {"", 8, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " maxLen " << c.maxLen);
        char dst[16];
        std::memset(dst, '#', sizeof(dst));
        EXPECT_EQ(copyKeyText(dst, c.src, c.maxLen), dst);
        const std::size_t n = std::strlen(c.copied);
        EXPECT_EQ(std::string(dst, n), c.copied);
        EXPECT_EQ(dst[n], '\0');
        EXPECT_EQ(std::string(dst + n + 1, sizeof(dst) - n - 1), std::string(sizeof(dst) - n - 1, '#'));
    }
}

TEST(CopyKeyText, SourceNeedNotBeTerminatedWithinMaxLen) {
    const char src[4] = {'w', 'x', 'y', 'z'};
    char dst[5];
    copyKeyText(dst, src, sizeof(src));
    EXPECT_STREQ(dst, "wxyz");
}

}  // namespace
}  // namespace rijndael::test
