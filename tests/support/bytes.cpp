/*
 * Converts bytes to hexadecimal text and back, and generates counting and random byte strings.
 * Both letter cases share one encoder that differs only in its digit table, while decoding accepts
 * either case through hexDigitValue. Bad text throws instead of yielding shortened data.
 */
#include "tests/support/bytes.h"

#include <stdexcept>

namespace rijndael::test {

namespace {

// High half first: 0x5a gives '5', then 'a'. `digits` must hold 16 characters.
std::string encode(const std::uint8_t* bytes, std::size_t count, const char* digits) {
    std::string text;
    text.reserve(2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 0x0f];
    }
    return text;
}

}  // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string toHex(const std::uint8_t* bytes, std::size_t count) {
    return encode(bytes, count, "0123456789abcdef");
}
std::string toHex(const Bytes& bytes) {
    return toHex(bytes.data(), bytes.size());
}

std::string toUpperHex(const std::uint8_t* bytes, std::size_t count) {
    return encode(bytes, count, "0123456789ABCDEF");
}
std::string toUpperHex(const Bytes& bytes) {
    return toUpperHex(bytes.data(), bytes.size());
}

Bytes fromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        throw std::invalid_argument("odd number of hexadecimal digits: " + std::string(text));
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t k = 0; k < text.size(); k += 2) {
        const int high = hexDigitValue(text[k]);
        const int low = hexDigitValue(text[k + 1]);
        // Both digits are checked before they are combined, since -1 would otherwise spread into
        // the byte.
        if (high < 0 || low < 0) throw std::invalid_argument("not hexadecimal: " + std::string(text));
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::string countingHex(int first, int count) {
    Bytes bytes(static_cast<std::size_t>(count));
    // The cast wraps past 255: first = 254 and count = 4 give "feff0001".
    for (int k = 0; k < count; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(first + k);
    return toHex(bytes);
}

Bytes randomBytes(std::mt19937& rng, std::size_t count) {
    Bytes bytes(count);
    // Keeps the low eight bits of each draw, so changing one `count` shifts all later data from
    // the same generator.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

}  // namespace rijndael::test
