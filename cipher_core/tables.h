// The Rijndael state shapes, the six constant tables and multiplication in
// GF(2^8) (bytes as polynomials modulo x^8 + x^4 + x^3 + x + 1).
//
// The tables are defined in this header as constexpr data so that every
// translation unit sees their contents: a product with a constant coefficient
// then needs the logarithm of the coefficient as a compile-time constant.
#pragma once

#include <cstdint>

namespace rijndael {

inline constexpr int MaxBlockColumns = 8;  // columns of a State and of a round key
inline constexpr int MaxKeyColumns = 8;    // columns of a key matrix
inline constexpr int MaxRounds = 14;       // a KeySchedule holds MaxRounds + 1 round keys

// Byte k of a block is at [k % 4][k / 4]: each column holds four consecutive
// bytes, the first in row 0. A block of Nb columns uses columns 0 .. Nb - 1;
// no core operation reads or writes the columns after them.
using State = std::uint8_t[4][MaxBlockColumns];
using KeyMatrix = std::uint8_t[4][MaxKeyColumns];
// Column t of the expanded key is round key t / Nb, column t % Nb.
using KeySchedule = std::uint8_t[MaxRounds + 1][4][MaxBlockColumns];

// Nk, Nb and Nr for a pair of lengths in bits (see lengthRule).
struct Lengths {
    int Nk;
    int Nb;
    int Nr;
};

// The length rule: 128, 192 and 256 bits give 4, 6 and 8 columns; the larger of
// the two lengths gives Nr = 10, 12 or 14. Returns 0 and fills `out`, or -1 for
// an unsupported key length, -2 for an unsupported block length, -3 for an
// unsupported larger length (tested in that order); `out` is untouched on failure.
int lengthRule(std::int32_t keyLen, std::int32_t blockLen, Lengths& out);

}  // namespace rijndael
