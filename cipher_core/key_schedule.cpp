// expandKey: the key schedule, group by group of Nk columns in a working key.
#include "cipher_core/cipher_core.h"

#include "cipher_core/tables.h"

namespace rijndael {

namespace {

// Writes column t of the expanded key, from column j of the working key.
void emitColumn(KeySchedule& schedule, int& t, int Nb, const KeyMatrix& tk, int j) {
    for (int i = 0; i < 4; ++i) {
        schedule[t / Nb][i][t % Nb] = tk[i][j];
    }
    ++t;
}

// Chains columns first .. last of the working key: each takes in the column
// before it, as already updated.
void chainColumns(KeyMatrix& tk, int first, int last) {
    for (int j = first; j <= last; ++j) {
        for (int i = 0; i < 4; ++i) {
            tk[i][j] ^= tk[i][j - 1];
        }
    }
}

}  // namespace

std::int32_t expandKey(const KeyMatrix& key, std::int32_t keyLen, std::int32_t blockLen,
                       KeySchedule& schedule) {
    Lengths n{};
    const std::int32_t result = lengthRule(keyLen, blockLen, n);
    if (result != CORE_OK) {
        return result;
    }
    const int Nk = n.Nk;
    const int Nb = n.Nb;
    const int T = (n.Nr + 1) * Nb;

    KeyMatrix tk{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < Nk; ++j) {
            tk[i][j] = key[i][j];
        }
    }

    int t = 0;
    for (int j = 0; j < Nk && t < T; ++j) {
        emitColumn(schedule, t, Nb, tk, j);
    }
    for (int p = 0; t < T; ++p) {
        // The last column, rotated up by one row and substituted, goes into column 0.
        for (int i = 0; i < 4; ++i) {
            tk[i][0] ^= S[tk[(i + 1) % 4][Nk - 1]];
        }
        tk[0][0] ^= static_cast<std::uint8_t>(rcon[p] & 0xff);
        if (Nk != 8) {
            chainColumns(tk, 1, Nk - 1);
        } else {
            // Long keys substitute (without rotation or constant) halfway through the group.
            chainColumns(tk, 1, 3);
            for (int i = 0; i < 4; ++i) {
                tk[i][4] ^= S[tk[i][3]];
            }
            chainColumns(tk, 5, 7);
        }
        // A whole group is computed even when only its first columns are still needed.
        for (int j = 0; j < Nk && t < T; ++j) {
            emitColumn(schedule, t, Nb, tk, j);
        }
    }
    return CORE_OK;
}

}  // namespace rijndael
