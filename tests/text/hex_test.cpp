// Hexadecimal text both ways: the upper-case digits of the reports, the strict
// decoding of the checker and the lenient one of the Monte Carlo start texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/hex.h"

namespace rijndael {
namespace {

TEST(HexText, EncodingWritesUpperCaseDigitsHighNibbleFirst) {
    const std::uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(hexString(bytes, 4), "000FA5FF");
    EXPECT_EQ(hexString(bytes, 0), "");
    EXPECT_EQ(lowerHexString(bytes, 4), "000fa5ff");
    EXPECT_EQ(lowerHexString(bytes, 0), "");
    char text[9];
    bytesToHex(text, bytes, 4);
    EXPECT_STREQ(text, "000FA5FF");
    bytesToHex(text, bytes, -1);
    EXPECT_STREQ(text, "");
}

TEST(HexText, DecodingAndValidation) {
    struct Case {
        const char* text;
        bool hex;      // isHexText
        bool upper;    // isUpperHexText
        bool decodes;  // decodeHex: also needs an even length
    };
    const Case cases[] = {
        {"00FFa5", true, false, true}, {"00FFA5", true, true, true},
        {"0", true, true, false},      {"0G", false, false, false},
        {"0 ", false, false, false},   {"\xB0", false, false, false},  // a byte above 0x7f is no digit
        {"", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isHexText(c.text), c.hex);
        EXPECT_EQ(isUpperHexText(c.text), c.upper);
        std::uint8_t out[4] = {};
        EXPECT_EQ(decodeHex(c.text, out), c.decodes);
        std::vector<std::uint8_t> bytes = {0x11};
        EXPECT_EQ(decodeHex(c.text, bytes), c.decodes);
        EXPECT_EQ(bytes.size(), c.decodes ? std::string_view(c.text).size() / 2 : 0u);
    }
    std::uint8_t out[3] = {};
    ASSERT_TRUE(decodeHex("00FFa5", out));
    EXPECT_EQ(out[2], 0xA5);
}

// The start texts of a section: a character that is no digit counts as 0, and
// a bit length that is no whole number of bytes rounds up.
TEST(HexText, HexToBytesReadsWhatItIsGivenLeniently) {
    std::uint8_t out[3] = {0x11, 0x22, 0x33};
    hexToBytes(out, "A5zz", 16);
    EXPECT_EQ(out[0], 0xA5);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[2], 0x33);
    hexToBytes(out, "7F", 4);
    EXPECT_EQ(out[0], 0x7F);
}

}  // namespace
}  // namespace rijndael
