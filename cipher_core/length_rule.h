// The length rule, once for every layer: which key and block lengths exist,
// how many columns each has, and how many rounds a pair takes. Lengths are in
// bits.
#pragma once

#include <cstdint>

#include "cipher_core/core_results.h"

namespace rijndael {

// 128, 192 and 256: the key and block lengths Rijndael defines.
constexpr bool isSupportedLength(std::int32_t bits) {
    return bits == 128 || bits == 192 || bits == 256;
}

// Columns (Nk of a key, Nb of a block): 4, 6 and 8 for 128, 192 and 256; 0
// for any other length.
constexpr int columnsForLength(std::int32_t bits) {
    switch (bits) {
        case 128: return 4;
        case 192: return 6;
        case 256: return 8;
        default: return 0;
    }
}

// Nr from the larger of the two lengths alone: 10, 12 and 14 for 128, 192 and
// 256, whatever the smaller one is; 0 when the larger one is unsupported.
constexpr int roundsFor(std::int32_t keyLen, std::int32_t blockLen) {
    switch (blockLen > keyLen ? blockLen : keyLen) {
        case 128: return 10;
        case 192: return 12;
        case 256: return 14;
        default: return 0;
    }
}

struct Lengths {
    int Nk;
    int Nb;
    int Nr;
};

// Nk, Nb and Nr of a pair. Returns CORE_OK and fills `out`, or
// CORE_BAD_KEY_LENGTH, CORE_BAD_BLOCK_LENGTH or CORE_BAD_LARGER_LENGTH, tested
// in that order; `out` is untouched on failure. (The last cannot occur once
// both lengths are supported; callers that must not test the key length by
// itself use columnsForLength and roundsFor.)
std::int32_t lengthRule(std::int32_t keyLen, std::int32_t blockLen, Lengths& out);

}  // namespace rijndael
