// A plain AES for 128-bit blocks written from FIPS-197 for the tests alone,
// with its S-box derived from GF(2^8) inversion and the affine map rather than
// copied: it gives the state after every round, which no library exposes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rijndael::driver_test {

using Block = std::array<std::uint8_t, 16>;  // byte 4c + r is row r of column c

// Multiplies by x in GF(2^8). When the top bit is set the shift leaves 9 bits, and the cast drops
// the ninth while 0x1b folds it back in: 0x57 gives 0xae, and 0xae gives 0x15c ^ 0x1b = 0x147, cut
// to 0x47.
inline std::uint8_t xtime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Shift and add without carries: a is doubled for each bit of b and added by XOR where that bit is
// 1. For a = 0x80, b = 0x03 the result is 0x80 ^ 0x1b = 0x9b.
inline std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = xtime(a)) {
        if (b & 1) product ^= a;
    }
    return product;
}

inline std::array<std::uint8_t, 256> textbookSbox() {
    std::array<std::uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        std::uint8_t inverse = 0;
        // Tries every y until the product is 1. Zero has no inverse, so the loop is skipped for it
        // and inverse stays 0, which makes box[0] equal to 0x63.
        for (int y = 1; y < 256 && x != 0; ++y) {
            if (multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                inverse = static_cast<std::uint8_t>(y);
                break;
            }
        }
        std::uint8_t s = 0x63;
        for (int bit = 0; bit < 8; ++bit) {
            // Output bit i is the XOR of inverse bits i, i+4, i+5, i+6 and i+7, modulo 8. For x =
            // 1 the inverse is 1, bits 0 to 4 come out as 1, and s = 0x63 ^ 0x1f = 0x7c.
            const int value = ((inverse >> bit) ^ (inverse >> ((bit + 4) % 8)) ^
                               (inverse >> ((bit + 5) % 8)) ^ (inverse >> ((bit + 6) % 8)) ^
                               (inverse >> ((bit + 7) % 8))) & 1;
            s = static_cast<std::uint8_t>(s ^ (value << bit));
        }
        box[static_cast<std::size_t>(x)] = s;
    }
    return box;
}

// The states X1 .. XNr of an encryption (XNr is the ciphertext), for a key of
// 16, 24 or 32 bytes.
inline std::vector<Block> textbookRoundStates(const std::vector<std::uint8_t>& key, const Block& plaintext) {
    // Built on the first call and kept, since the search for inverses is costly.
    static const std::array<std::uint8_t, 256> sbox = textbookSbox();
    // Key lengths of 16, 24 and 32 bytes give Nk 4, 6, 8, then Nr 10, 12, 14 and 44, 52, 60
    // schedule words.
    const int Nk = static_cast<int>(key.size()) / 4;
    const int Nr = Nk + 6;
    std::vector<std::array<std::uint8_t, 4>> w(static_cast<std::size_t>(4 * (Nr + 1)));
    std::uint8_t rc = 0x01;
    for (int t = 0; t < 4 * (Nr + 1); ++t) {
        std::array<std::uint8_t, 4> word{};
        if (t < Nk) {
            for (int i = 0; i < 4; ++i) word[i] = key[static_cast<std::size_t>(4 * t + i)];
        } else {
            word = w[static_cast<std::size_t>(t - 1)];
            if (t % Nk == 0) {
                // Rotation and substitution in one step. The braced list is evaluated in full
                // before the assignment, so word[0] is still the old byte when it is read last.
                word = {static_cast<std::uint8_t>(sbox[word[1]] ^ rc), sbox[word[2]], sbox[word[3]], sbox[word[0]]};
                rc = xtime(rc);
            } else if (Nk > 6 && t % Nk == 4) {
                // An extra substitution reached only with 32-byte keys, where Nk is 8.
                for (auto& b : word) b = sbox[b];
            }
            for (int i = 0; i < 4; ++i) word[i] ^= w[static_cast<std::size_t>(t - Nk)][i];
        }
        w[static_cast<std::size_t>(t)] = word;
    }
    // Reads w by reference, so it may be called only once the schedule is filled.
    auto addRoundKey = [&](Block& s, int round) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) s[4 * c + r] ^= w[static_cast<std::size_t>(4 * round + c)][r];
    };
    Block s = plaintext;
    // The whitened plaintext is not stored, so states[0] is X1 and the vector ends up with Nr
    // entries.
    addRoundKey(s, 0);
    std::vector<Block> states;
    for (int round = 1; round <= Nr; ++round) {
        for (auto& b : s) b = sbox[b];
        // A second block is needed because every byte must come from the state before the shift.
        // Row r of column c is taken from column c + r, so shifted[13] (c = 3, r = 1) is s[1].
        Block shifted{};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) shifted[4 * c + r] = s[4 * ((c + r) % 4) + r];
        s = shifted;
        // The last round has no column mixing.
        if (round < Nr) {
            for (int c = 0; c < 4; ++c) {
                // The four bytes are copied first, as the lines below overwrite them while later
                // rows still need the old values. A factor 3 is written as xtime(a) ^ a.
                const std::uint8_t a0 = s[4 * c], a1 = s[4 * c + 1], a2 = s[4 * c + 2], a3 = s[4 * c + 3];
                s[4 * c] = static_cast<std::uint8_t>(xtime(a0) ^ xtime(a1) ^ a1 ^ a2 ^ a3);
                s[4 * c + 1] = static_cast<std::uint8_t>(a0 ^ xtime(a1) ^ xtime(a2) ^ a2 ^ a3);
                s[4 * c + 2] = static_cast<std::uint8_t>(a0 ^ a1 ^ xtime(a2) ^ xtime(a3) ^ a3);
                s[4 * c + 3] = static_cast<std::uint8_t>(xtime(a0) ^ a0 ^ a1 ^ a2 ^ xtime(a3));
            }
        }
        addRoundKey(s, round);
        states.push_back(s);
    }
    return states;
}

}  // namespace rijndael::driver_test
