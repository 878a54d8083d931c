// Hexadecimal text of bytes, both ways, for every folder above the cipher
// interface (which keeps its own decoding, on the standard library alone).
//
// Encoding goes through a table instead of a formatting call: the CBC Monte
// Carlo records turn a block into text before each of their 24,000,000
// operations. The digits are the upper-case ones that "%.2X" writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rijndael {

inline constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b) {
        pairs[b] = {digits[b >> 4], digits[b & 0x0f]};
    }
    return pairs;
}();

// Writes 2 * count digits, high nibble first, then a NUL: dst holds 2 * count + 1
// characters. A count of 0 or less writes only the NUL.
inline void bytesToHex(char* dst, const std::uint8_t* bytes, int count) {
    for (int k = 0; k < count; ++k) {
        dst[2 * k] = HexPairs[bytes[k]][0];
        dst[2 * k + 1] = HexPairs[bytes[k]][1];
    }
    dst[count > 0 ? 2 * count : 0] = '\0';
}

// The same digits as a string; no digits for a count of 0 or less.
std::string hexString(const std::uint8_t* bytes, int count);

// The same in lower-case digits, the case of the validation program's
// response files; no digits for a count of 0 or less.
std::string lowerHexString(const std::uint8_t* bytes, int count);

inline constexpr std::uint8_t NotAHexDigit = 0xff;

// The value of a hexadecimal digit of either case, NotAHexDigit for any other
// byte (looked up as an unsigned byte, so bytes above 0x7f are no digits).
inline constexpr std::array<std::uint8_t, 256> HexDigitValues = [] {
    std::array<std::uint8_t, 256> value{};
    value.fill(NotAHexDigit);
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return value;
}();

inline std::uint8_t hexDigitValue(char c) {
    return HexDigitValues[static_cast<unsigned char>(c)];
}

// True when every character is a hexadecimal digit of either case (an empty
// text is no exception: it holds no digit that fails).
bool isHexText(std::string_view text);

// True when every character is a digit 0-9 or A-F: the case the reports use.
bool isUpperHexText(std::string_view text);

// Decodes text of an even length made of hexadecimal digits into
// text.size() / 2 bytes. Returns false, with out unchanged from the first bad
// pair on, when a character is no digit or the length is odd.
bool decodeHex(std::string_view text, std::uint8_t* out);

// The same into `out`, resized to text.size() / 2 bytes; false with `out`
// empty when the text does not decode.
bool decodeHex(std::string_view text, std::vector<std::uint8_t>& out);

// Decodes (bitLength + 7) / 8 bytes for a positive bitLength, two characters
// each, high nibble first; a character that is no hexadecimal digit counts as
// 0. The start values of the Monte Carlo sections come through here.
void hexToBytes(std::uint8_t* dst, const char* text, std::int32_t bitLength);

}  // namespace rijndael
