/*
 * Assembles the standard's components from the shared cipher tables and supplies the GF(2^8)
 * arithmetic with which the probes solve for matrices and S-boxes. diagnosePair starts from
 * standardComponents and overwrites the parts it recovers, so what no probe reaches keeps the
 * standard's value.
 */
#include "plugin_host/diagnosis/components.h"

#include <algorithm>
#include <cstring>

#include "cipher_core/tables.h"

namespace rijndael::diagnosis {

int standardRounds(std::int32_t keyLen, std::int32_t blockLen) {
    return std::max(keyLen, blockLen) / 32 + 6;
}

Components standardComponents(std::int32_t keyLen, std::int32_t blockLen) {
    Components c;
    c.keyLen = keyLen;
    c.blockLen = blockLen;
    std::memcpy(c.sbox, S, sizeof c.sbox);
    std::memcpy(c.inverseSbox, Si, sizeof c.inverseSbox);
    std::memcpy(c.keySbox, S, sizeof c.keySbox);
    const int Nb = blockLen / 32;
    for (int r = 0; r < 4; ++r) {
        // (Nb - 4) / 2 takes Nb = 4, 6, 8 to the table's 0, 1, 2. One offset serves both
        // directions because the encryption rotates left and the decryption right.
        c.shifts[r] = shiftOffsets[(Nb - 4) / 2][r][0];
        c.inverseShifts[r] = c.shifts[r];
    }
    static constexpr std::uint8_t forward[4] = {2, 3, 1, 1};
    static constexpr std::uint8_t backward[4] = {14, 11, 13, 9};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each row is the one above rotated right by one: row 1 reads forward[3], [0], [1],
            // [2], which is 1 2 3 1.
            c.mix[i][j] = forward[(j - i + 4) % 4];
            c.inverseMix[i][j] = backward[(j - i + 4) % 4];
        }
    }
    std::uint8_t rc = 1;
    for (int j = 1; j < RoundConstants; ++j) {
        c.rcon[j] = rc;
        rc = multiply(rc, 2);
    }
    c.rounds = standardRounds(keyLen, blockLen);
    return c;
}

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return gfMul(a, b);
}

std::uint8_t inverse(std::uint8_t a) {
    // The modulus brings 255 - 0, reached when a is 1, back to exponent 0.
    return a == 0 ? 0 : Alogtable[(255 - Logtable[a]) % 255];
}

bool invertMatrix(const Matrix& m, Matrix& out) {
    std::uint8_t a[4][8] = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) a[i][j] = m[i][j];
        a[i][4 + i] = 1;
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        while (pivot < 4 && a[pivot][col] == 0) ++pivot;
        if (pivot == 4) return false;
        // Rows above col already hold their pivots, so the search starts at col and never disturbs
        // them.
        std::swap(a[pivot], a[col]);
        const std::uint8_t scale = inverse(a[col][col]);
        for (int j = 0; j < 8; ++j) a[col][j] = multiply(a[col][j], scale);
        for (int i = 0; i < 4; ++i) {
            if (i == col || a[i][col] == 0) continue;
            const std::uint8_t f = a[i][col];
            for (int j = 0; j < 8; ++j) a[i][j] ^= multiply(f, a[col][j]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[i][j] = a[i][4 + j];
    }
    return true;
}

}  // namespace rijndael::diagnosis
