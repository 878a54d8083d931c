/*
 * A model of the cipher in which the tables, shifts, matrices and key schedule steps are all taken
 * from a Components value, so that altered components can be computed as easily as the right ones.
 * expandKey gives the words that both state functions add, and these build their rounds from the
 * block steps. Blocks are stored column by column, with row r of column c at byte 4 * c + r.
 */
#include "plugin_host/diagnosis/component_model.h"

#include <cstring>

namespace rijndael::diagnosis {

void subBytes(std::uint8_t* block, const std::uint8_t* box, int Nb) {
    for (int k = 0; k < 4 * Nb; ++k) block[k] = box[block[k]];
}

// Each byte is fetched from shifts[r] columns to the right, wrapping at Nb. With Nb = 4 and a
// shift of 1, byte 1 comes from byte 5 and byte 13 from byte 1.
void shiftRowsLeft(std::uint8_t* block, const std::uint8_t* shifts, int Nb) {
    std::uint8_t t[MaxBlockBytes];
    for (int c = 0; c < Nb; ++c) {
        for (int r = 0; r < 4; ++r) t[4 * c + r] = block[4 * ((c + shifts[r]) % Nb) + r];
    }
    std::memcpy(block, t, static_cast<std::size_t>(4 * Nb));
}

// Writes where shiftRowsLeft reads, so equal shifts undo it: byte 13 goes back to byte 1.
void shiftRowsRight(std::uint8_t* block, const std::uint8_t* shifts, int Nb) {
    std::uint8_t t[MaxBlockBytes];
    for (int c = 0; c < Nb; ++c) {
        for (int r = 0; r < 4; ++r) t[4 * ((c + shifts[r]) % Nb) + r] = block[4 * c + r];
    }
    std::memcpy(block, t, static_cast<std::size_t>(4 * Nb));
}

void mixColumns(std::uint8_t* block, const Matrix& m, int Nb) {
    for (int c = 0; c < Nb; ++c) {
        std::uint8_t col[4];
        // The column is copied first because all four results need its old bytes while the block
        // is overwritten.
        std::memcpy(col, block + 4 * c, 4);
        for (int i = 0; i < 4; ++i) {
            std::uint8_t v = 0;
            for (int j = 0; j < 4; ++j) v ^= multiply(m[i][j], col[j]);
            block[4 * c + i] = v;
        }
    }
}

// Returns the number of words written to `w`, which must have room for them: 10 rounds of a
// 128-bit block take 11 * 4 = 44.
int expandKey(const Components& c, const std::uint8_t* key, Word* w) {
    const int Nk = c.keyLen / 32;
    const int Nb = c.blockLen / 32;
    const int count = (c.rounds + 1) * Nb;
    for (int i = 0; i < count; ++i) {
        if (i < Nk) {
            std::memcpy(w[i], key + 4 * i, 4);
            continue;
        }
        std::uint8_t t[4];
        std::memcpy(t, w[i - 1], 4);
        if (i % Nk == 0) {
            if (c.rotWord) {
                const std::uint8_t first = t[0];
                t[0] = t[1];
                t[1] = t[2];
                t[2] = t[3];
                t[3] = first;
            }
            for (std::uint8_t& b : t) b = c.keySbox[b];
            // The first use, at i = Nk, takes entry 1; the index wraps at RoundConstants.
            t[0] ^= c.rcon[(i / Nk) % RoundConstants];
        } else if (Nk > 6 && i % Nk == 4 && c.extraSubWord) {
            for (std::uint8_t& b : t) b = c.keySbox[b];
        }
        for (int k = 0; k < 4; ++k) w[i][k] = static_cast<std::uint8_t>(w[i - Nk][k] ^ t[k]);
    }
    return count;
}

namespace {

// Byte k belongs to column k / 4: in round 2 with Nb = 4, byte 5 takes w[9][1].
void addRoundKey(std::uint8_t* block, const Word* w, int round, int Nb) {
    for (int k = 0; k < 4 * Nb; ++k) block[k] ^= w[round * Nb + k / 4][k % 4];
}

}  // namespace

void encryptionStates(const Components& c, const std::uint8_t* key, const std::uint8_t* in, int count,
                      std::uint8_t (*states)[MaxBlockBytes]) {
    const int Nb = c.blockLen / 32;
    Word w[MaxWords];
    expandKey(c, key, w);
    std::uint8_t b[MaxBlockBytes] = {};
    std::memcpy(b, in, static_cast<std::size_t>(4 * Nb));
    addRoundKey(b, w, 0, Nb);
    for (int r = 0; r < count; ++r) {
        // State 0 is the input with round key 0 added; states past the last round repeat the final
        // one.
        if (r > 0 && r <= c.rounds) {
            subBytes(b, c.sbox, Nb);
            shiftRowsLeft(b, c.shifts, Nb);
            if (r < c.rounds || c.lastRoundMixes) mixColumns(b, c.mix, Nb);
            addRoundKey(b, w, r, Nb);
        }
        std::memcpy(states[r], b, sizeof b);
    }
}

void decryptionStates(const Components& c, const std::uint8_t* key, const std::uint8_t* in, int count,
                      std::uint8_t (*states)[MaxBlockBytes]) {
    const int Nb = c.blockLen / 32;
    Word w[MaxWords];
    expandKey(c, key, w);
    for (int R = 0; R < count; ++R) {
        std::uint8_t b[MaxBlockBytes] = {};
        std::memcpy(b, in, static_cast<std::size_t>(4 * Nb));
        // Each state R restarts from the input and undoes the rounds above R: with 10 rounds, R =
        // 9 undoes round 10 alone.
        for (int r = c.rounds; r > R && r >= 1; --r) {
            addRoundKey(b, w, r, Nb);
            if (r < c.rounds || c.firstInverseRoundMixes) mixColumns(b, c.inverseMix, Nb);
            shiftRowsRight(b, c.inverseShifts, Nb);
            subBytes(b, c.inverseSbox, Nb);
        }
        // Only state 0 loses round key 0 as well, which makes it the full decryption.
        if (R == 0) addRoundKey(b, w, 0, Nb);
        std::memcpy(states[R], b, sizeof b);
    }
}

}  // namespace rijndael::diagnosis
