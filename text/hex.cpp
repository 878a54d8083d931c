/*
 * Converts bytes to hexadecimal text and back through the header's lookup tables. Decoding has a
 * strict form, decodeHex, which stops at the first bad pair, and a lenient one, hexToBytes, which
 * goes on with zeros. The vector form of decodeHex makes room and leaves the digits to the pointer
 * form.
 */
#include "text/hex.h"

namespace rijndael {

std::string hexString(const std::uint8_t* bytes, int count) {
    std::string text;
    // A negative count must not reach the cast below, which would make it an enormous size.
    if (count <= 0) {
        return text;
    }
    text.resize(2 * static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        text[2 * k] = HexPairs[bytes[k]][0];
        text[2 * k + 1] = HexPairs[bytes[k]][1];
    }
    return text;
}

std::string lowerHexString(const std::uint8_t* bytes, int count) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    if (count <= 0) {
        return text;
    }
    text.resize(2 * static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        text[2 * k] = digits[bytes[k] >> 4];
        text[2 * k + 1] = digits[bytes[k] & 0x0f];
    }
    return text;
}

bool isHexText(std::string_view text) {
    for (const char c : text) {
        if (hexDigitValue(c) == NotAHexDigit) {
            return false;
        }
    }
    return true;
}

bool isUpperHexText(std::string_view text) {
    for (const char c : text) {
        // hexDigitValue accepts both cases, so the ranges are tested directly.
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool decodeHex(std::string_view text, std::uint8_t* out) {
    if (text.size() % 2 != 0) {
        return false;
    }
    for (std::size_t k = 0; k < text.size(); k += 2) {
        const std::uint8_t high = hexDigitValue(text[k]);
        const std::uint8_t low = hexDigitValue(text[k + 1]);
        if (high == NotAHexDigit || low == NotAHexDigit) {
            return false;
        }
        out[k / 2] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

namespace {

// NotAHexDigit has all bits set and would overwrite the other nibble; as 0 it leaves it alone, so
// "G1" gives 01.
std::uint8_t digitOrZero(char c) {
    const std::uint8_t value = hexDigitValue(c);
    return value == NotAHexDigit ? 0 : value;
}

}  // namespace

bool decodeHex(std::string_view text, std::vector<std::uint8_t>& out) {
    // An odd length rounds down here and is then refused, which empties the vector.
    out.resize(text.size() / 2);
    if (!decodeHex(text, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

void hexToBytes(std::uint8_t* dst, const char* text, std::int32_t bitLength) {
    // A partial last byte still takes two characters: 12 bits read four and write two bytes.
    for (std::int32_t bits = bitLength, k = 0; bits > 0; bits -= 8, ++k) {
        dst[k] = static_cast<std::uint8_t>(digitOrZero(text[2 * k]) << 4 | digitOrZero(text[2 * k + 1]));
    }
}

}  // namespace rijndael
