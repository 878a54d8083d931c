// The components of one Rijndael, as a diagnosis recovers them from an
// implementation's round states and as the standard defines them, for one
// pair of key and block lengths. Blocks are bytes 4c + r for row r of
// column c; round-key words are four bytes, row 0 first.
#pragma once

#include <cstdint>

namespace rijndael::diagnosis {

inline constexpr int MaxBlockBytes = 32;
inline constexpr int MaxRounds = 14;
inline constexpr int MaxWords = (MaxRounds + 1) * 8;
inline constexpr int RoundConstants = 31;  // rcon[1] .. rcon[30]; entry 0 unused

using Matrix = std::uint8_t[4][4];  // [row][column]

struct Components {
    std::int32_t keyLen = 128;
    std::int32_t blockLen = 128;
    std::uint8_t sbox[256] = {};
    std::uint8_t inverseSbox[256] = {};
    std::uint8_t keySbox[256] = {};      // the S-box the key expansion reads
    std::uint8_t shifts[4] = {};         // ShiftRows: row r rotated left by shifts[r] columns
    std::uint8_t inverseShifts[4] = {};  // InvShiftRows: row r rotated right by inverseShifts[r]
    Matrix mix = {};                     // MixColumns: out[i] = sum over j of mix[i][j] * in[j]
    Matrix inverseMix = {};
    std::uint8_t rcon[RoundConstants] = {};
    bool rotWord = true;       // RotWord before SubWord at word 0 of each group
    bool extraSubWord = true;  // SubWord at word 4 of each group of 256-bit keys
    int rounds = 10;
    bool lastRoundMixes = false;          // the last round of encryption applies MixColumns
    bool firstInverseRoundMixes = false;  // the first round of decryption applies InvMixColumns
};

// Nr of the standard: 6 more than the larger of Nk and Nb.
int standardRounds(std::int32_t keyLen, std::int32_t blockLen);

// The standard's components for the pair.
Components standardComponents(std::int32_t keyLen, std::int32_t blockLen);

// ---- GF(2^8) ------------------------------------------------------------------

std::uint8_t multiply(std::uint8_t a, std::uint8_t b);
// The multiplicative inverse; 0 for 0.
std::uint8_t inverse(std::uint8_t a);

// Inverts m into out; false when m is singular (out is then unspecified).
bool invertMatrix(const Matrix& m, Matrix& out);

}  // namespace rijndael::diagnosis
