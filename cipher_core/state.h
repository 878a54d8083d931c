// The shapes the core works on: a state, a key matrix and an expanded key,
// each sized for the largest length (256 bits).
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

}  // namespace rijndael
