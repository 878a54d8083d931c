// hexToBytes, the key text and the key update, called directly: the Monte Carlo
// procedures themselves only run with their full counts (see mct_files_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/monte_carlo.h"
#include "driver/sections.h"
#include "text/hex.h"

namespace rijndael {
namespace {

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t k = 0; k < count; ++k) {
        std::snprintf(pair, sizeof pair, "%.2X", bytes[k]);
        text += pair;
    }
    return text;
}

constexpr std::uint8_t Untouched = 0xA5;

TEST(HexToBytes, FillsOneByteForEveryEightBitsBegunAndNothingAfter) {
    struct Case {
        std::int32_t bits;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {128, "000102030405060708090A0B0C0D0E0F", "000102030405060708090A0B0C0D0E0F"},
        {128, "00112233445566778899aabbccddeeffEEEE", "00112233445566778899AABBCCDDEEFF"},
        {192, "0123456789abcdefFEDCBA9876543210aAbBcCdDeEfF0909",
         "0123456789ABCDEFFEDCBA9876543210AABBCCDDEEFF0909"},
        {256, "f0e1d2c3b4a5968778695a4b3c2d1e0f00112233445566778899AaBbCcDdEeFf",
         "F0E1D2C3B4A5968778695A4B3C2D1E0F00112233445566778899AABBCCDDEEFF"},
        {12, "9A3C", "9A3C"},  // 12 bits: one byte and one more for the remainder
        {8, "7f00", "7F"},
        {1, "E100", "E1"},
        {0, "FFFF", ""},
        {-8, "FFFF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits of " << c.text);
        std::uint8_t buffer[40];
        std::memset(buffer, Untouched, sizeof buffer);
        hexToBytes(buffer, c.text, c.bits);
        const std::size_t filled = std::strlen(c.expected) / 2;
        EXPECT_EQ(hex(buffer, filled), c.expected);
        std::string untouched;
        for (std::size_t k = filled; k < sizeof buffer; ++k) untouched += "A5";
        EXPECT_EQ(hex(buffer + filled, sizeof buffer - filled), untouched);
    }
}

TEST(HexToBytes, DecodesEveryByteValueInUpperAndLowerCase) {
    for (int value = 0; value < 256; ++value) {
        for (const char* format : {"%.2X", "%.2x"}) {
            char text[3];
            std::snprintf(text, sizeof text, format, value);
            SCOPED_TRACE(text);
            std::uint8_t byte = 0;
            hexToBytes(&byte, text, 8);
            EXPECT_EQ(byte, value);
        }
    }
}

TEST(KeyText, IsTwoUpperCaseDigitsPerByteWithALeadingZeroThenANul) {
    // Eight 32-byte keys run through all 256 byte values.
    for (std::int32_t keyLen : {128, 192, 256}) {
        for (int first = 0; first < 256; first += 32) {
            std::uint8_t key[32];
            for (int k = 0; k < 32; ++k) key[k] = static_cast<std::uint8_t>(first + k);
            char text[80];
            std::memset(text, '#', sizeof text);
            buildKeyText(text, key, keyLen);

            const std::size_t digits = static_cast<std::size_t>(keyLen / 4);
            SCOPED_TRACE(testing::Message() << "key length " << keyLen << ", bytes from " << first);
            EXPECT_EQ(std::string(text, digits), hex(key, digits / 2));
            EXPECT_EQ(text[digits], '\0');
            EXPECT_EQ(text[digits + 1], '#') << "written past the NUL";
        }
    }
}

TEST(KeyText, WritesTheByteTenAsZeroA) {
    const std::uint8_t key[16] = {0x0A, 0x00, 0xA0, 0xFF};
    char text[33];
    buildKeyText(text, key, 128);
    EXPECT_STREQ(text, "0A00A0FF000000000000000000000000");
}

// The key update, stated as the rule it implements: the key is XORed with the
// last keyLen bits of the 9999th output followed by the 10000th.
TEST(UpdateKey, XorsTheLastKeyLenBitsOfThePreviousAndLastOutputs) {
    std::uint8_t previous[32];
    std::uint8_t last[32];
    std::uint8_t start[32];
    for (int k = 0; k < 32; ++k) {
        start[k] = static_cast<std::uint8_t>(k);
        // Bytes 16 onward are never part of a 128-bit output: a distinct value
        // there shows a read past the block.
        previous[k] = static_cast<std::uint8_t>(k < 16 ? 0x40 + k : 0xEE);
        last[k] = static_cast<std::uint8_t>(k < 16 ? 0x80 + 3 * k : 0xDD);
    }
    std::vector<std::uint8_t> outputs(previous, previous + 16);
    outputs.insert(outputs.end(), last, last + 16);

    for (std::int32_t keyLen : {128, 192, 256}) {
        SCOPED_TRACE(testing::Message() << "key length " << keyLen);
        const std::size_t keyBytes = static_cast<std::size_t>(keyLen / 8);
        std::uint8_t key[32];
        std::memcpy(key, start, sizeof key);
        updateKey(key, keyLen, 128, previous, last);

        std::uint8_t expected[32];
        std::memcpy(expected, start, sizeof expected);
        for (std::size_t k = 0; k < keyBytes; ++k) expected[k] ^= outputs[32 - keyBytes + k];
        EXPECT_EQ(hex(key, sizeof key), hex(expected, sizeof expected));
    }
}

TEST(UpdateKey, TakesBytes8To15OfThePreviousOutputFor192Bits) {
    std::uint8_t previous[16];
    std::uint8_t last[16];
    for (int k = 0; k < 16; ++k) {
        previous[k] = static_cast<std::uint8_t>(0x10 + k);
        last[k] = static_cast<std::uint8_t>(0xF0 + k);
    }
    std::uint8_t key[32] = {};
    updateKey(key, 192, 128, previous, last);
    EXPECT_EQ(hex(key, 24), "18191A1B1C1D1E1FF0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF");
    EXPECT_EQ(hex(key + 24, 8), "0000000000000000");
}

TEST(UpdateKey, LeavesTheKeyUnchangedForOtherLengths) {
    std::uint8_t previous[16];
    std::uint8_t last[16];
    std::memset(previous, 0x5A, sizeof previous);
    std::memset(last, 0xC3, sizeof last);
    for (std::int32_t keyLen : {0, 64, 100, 160, 255, 257, 512, -128}) {
        SCOPED_TRACE(testing::Message() << "key length " << keyLen);
        std::uint8_t key[32];
        std::memset(key, 0x11, sizeof key);
        updateKey(key, keyLen, 128, previous, last);
        EXPECT_EQ(hex(key, sizeof key), std::string(64, '1'));
    }
}

}  // namespace
}  // namespace rijndael
