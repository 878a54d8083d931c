// hexToBytes and the key text, called directly (the key update is tested with
// the other record rules in tests/records/): the Monte Carlo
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

// The digits are upper case whatever the input's case, so expected strings can be written one way;
// pair holds two digits and the NUL.
std::string hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t k = 0; k < count; ++k) {
        std::snprintf(pair, sizeof pair, "%.2X", bytes[k]);
        text += pair;
    }
    return text;
}

// Prints as "A5", the text the tail check below builds byte by byte, so the two must change
// together.
constexpr std::uint8_t Untouched = 0xA5;

TEST(HexToBytes, FillsOneByteForEveryEightBitsBegunAndNothingAfter) {
    struct Case {
        std::int32_t bits;
        const char* text;
        const char* expected;
    };
    // The count rounds up to whole bytes: 12 bits begin a second byte, so "9A3C" fills two, and 1
    // bit still fills one. Zero and negative counts write nothing, and text beyond the count is
    // ignored.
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
        // The longest case fills 32 bytes, which leaves at least 8 marked bytes to show a write
        // past the end.
        std::uint8_t buffer[40];
        std::memset(buffer, Untouched, sizeof buffer);
        hexToBytes(buffer, c.text, c.bits);
        // Two digits make a byte, so an empty expected text gives 0 and the whole buffer must keep
        // its marker.
        const std::size_t filled = std::strlen(c.expected) / 2;
        EXPECT_EQ(hex(buffer, filled), c.expected);
        std::string untouched;
        for (std::size_t k = filled; k < sizeof buffer; ++k) untouched += "A5";
        EXPECT_EQ(hex(buffer + filled, sizeof buffer - filled), untouched);
    }
}

TEST(HexToBytes, DecodesEveryByteValueInUpperAndLowerCase) {
    for (int value = 0; value < 256; ++value) {
        // The digits 0 to 9 look the same in both formats; only values with a digit from A to F
        // test the case handling.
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
            // The largest value is 224 + 31 = 255, so the cast loses nothing.
            for (int k = 0; k < 32; ++k) key[k] = static_cast<std::uint8_t>(first + k);
            // A 256-bit key needs 64 digits and a NUL, so even then text[65] exists to hold the
            // marker checked below.
            char text[80];
            std::memset(text, '#', sizeof text);
            buildKeyText(text, key, keyLen);

            // One digit stands for four bits: 128, 192 and 256 bits give 32, 48 and 64 digits.
            const std::size_t digits = static_cast<std::size_t>(keyLen / 4);
            SCOPED_TRACE(testing::Message() << "key length " << keyLen << ", bytes from " << first);
            EXPECT_EQ(std::string(text, digits), hex(key, digits / 2));
            EXPECT_EQ(text[digits], '\0');
            EXPECT_EQ(text[digits + 1], '#') << "written past the NUL";
        }
    }
}

TEST(KeyText, WritesTheByteTenAsZeroA) {
    // The twelve bytes not listed are zero, which gives the 24 zeros that end the expected text.
    const std::uint8_t key[16] = {0x0A, 0x00, 0xA0, 0xFF};
    char text[33];
    buildKeyText(text, key, 128);
    EXPECT_STREQ(text, "0A00A0FF000000000000000000000000");
}

}  // namespace
}  // namespace rijndael
