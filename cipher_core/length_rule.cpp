/*
 * Turns a key length and a block length into column and round counts, storing them only after all
 * three lookups have given non-zero values.
 */
#include "cipher_core/length_rule.h"

namespace rijndael {

std::int32_t lengthRule(std::int32_t keyLen, std::int32_t blockLen, Lengths& out) {
    const int Nk = columnsForLength(keyLen);
    if (Nk == 0) return CORE_BAD_KEY_LENGTH;
    const int Nb = columnsForLength(blockLen);
    if (Nb == 0) return CORE_BAD_BLOCK_LENGTH;
    const int Nr = roundsFor(keyLen, blockLen);
    if (Nr == 0) return CORE_BAD_LARGER_LENGTH;
    out = Lengths{Nk, Nb, Nr};
    return CORE_OK;
}

}  // namespace rijndael
