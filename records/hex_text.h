// Upper-case hexadecimal text of bytes, the same characters that "%.2X" writes
// per byte, through a table instead of a formatting call: the CBC Monte Carlo
// test turns a block into text before each of its 24,000,000 operations.
#pragma once

#include <array>
#include <cstdint>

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

}  // namespace rijndael
