// Decoding of one hexadecimal pair, shared by key set-up and the
// initialisation vector. The CBC Monte Carlo test decodes a 32-digit vector
// before every block it processes, so a digit's value is one table look-up:
// no locale, no formatting call.
#pragma once

#include <array>
#include <cstdint>

namespace rijndael::detail {

inline constexpr std::uint8_t NotAHexDigit = 0xff;

// Indexed by the character as an unsigned byte, so that characters above 0x7f
// are looked up like any other instead of at a negative index.
inline constexpr std::array<std::uint8_t, 256> HexDigitValue = [] {
    std::array<std::uint8_t, 256> value{};
    value.fill(NotAHexDigit);
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return value;
}();

// Decodes the pair at text[0], text[1] into `byte`. Returns false, leaving
// `byte` unwritten, at the first character that is not a digit; text[1] is
// not read when text[0] is invalid, so a NUL ends the text safely.
inline bool decodeHexPair(const char* text, std::uint8_t& byte) {
    const std::uint8_t high = HexDigitValue[static_cast<unsigned char>(text[0])];
    if (high == NotAHexDigit) return false;
    const std::uint8_t low = HexDigitValue[static_cast<unsigned char>(text[1])];
    if (low == NotAHexDigit) return false;
    byte = static_cast<std::uint8_t>(high << 4 | low);
    return true;
}

}  // namespace rijndael::detail
