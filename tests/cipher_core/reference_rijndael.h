// A second, deliberately plain Rijndael for the tests, written apart from the
// core and in another style: blocks as flat byte strings (byte 4c + r is row r
// of column c), round keys as 32-bit words from the w[t] recurrence, the
// substitution box computed from inverses found by search, and products by
// repeated xtime. Slow and obvious; it serves as the oracle for the block
// lengths that have no published vectors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rijndael::reference {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

inline std::uint8_t mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) {
            product ^= a;
        }
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

struct Boxes {
    std::array<std::uint8_t, 256> s{};
    std::array<std::uint8_t, 256> si{};
};

inline const Boxes& boxes() {
    static const Boxes built = [] {
        Boxes b;
        for (int x = 0; x < 256; ++x) {
            std::uint8_t inverse = 0;
            for (int y = 1; y < 256 && x != 0; ++y) {
                if (mul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                    inverse = static_cast<std::uint8_t>(y);
                }
            }
            // Affine map as the XOR of the inverse and its rotations by 1 .. 4, plus 0x63.
            unsigned v = inverse;
            unsigned out = v;
            for (int k = 1; k <= 4; ++k) {
                out ^= ((v << k) | (v >> (8 - k))) & 0xff;
            }
            b.s[x] = static_cast<std::uint8_t>(out ^ 0x63);
        }
        for (int x = 0; x < 256; ++x) {
            b.si[b.s[x]] = static_cast<std::uint8_t>(x);
        }
        return b;
    }();
    return built;
}

inline int roundsFor(int Nk, int Nb) {
    return (Nk > Nb ? Nk : Nb) + 6;
}

inline std::uint32_t subWord(std::uint32_t w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= std::uint32_t{boxes().s[(w >> shift) & 0xff]} << shift;
    }
    return out;
}

// w[t] with the byte of row 0 in the top eight bits; (Nr + 1) * Nb words.
inline std::vector<std::uint32_t> expandWords(const Bytes& key, int Nb) {
    const int Nk = static_cast<int>(key.size()) / 4;
    const int total = (roundsFor(Nk, Nb) + 1) * Nb;
    std::vector<std::uint32_t> w(static_cast<std::size_t>(total));
    std::uint8_t rc = 0x01;
    for (int t = 0; t < total; ++t) {
        if (t < Nk) {
            w[t] = std::uint32_t{key[4 * t]} << 24 | std::uint32_t{key[4 * t + 1]} << 16 |
                   std::uint32_t{key[4 * t + 2]} << 8 | key[4 * t + 3];
            continue;
        }
        std::uint32_t temp = w[t - 1];
        if (t % Nk == 0) {
            temp = subWord(temp << 8 | temp >> 24) ^ (std::uint32_t{rc} << 24);
            rc = xtime(rc);
        } else if (Nk > 6 && t % Nk == 4) {
            temp = subWord(temp);
        }
        w[t] = w[t - Nk] ^ temp;
    }
    return w;
}

inline void addRoundKey(Bytes& block, const std::vector<std::uint32_t>& w, int round) {
    const int Nb = static_cast<int>(block.size()) / 4;
    for (int c = 0; c < Nb; ++c) {
        const std::uint32_t word = w[round * Nb + c];
        for (int r = 0; r < 4; ++r) {
            block[4 * c + r] ^= static_cast<std::uint8_t>(word >> (24 - 8 * r));
        }
    }
}

// Row r moves left by C[r] columns when encrypting, right when decrypting.
inline void shiftRows(Bytes& block, bool inverse) {
    const int Nb = static_cast<int>(block.size()) / 4;
    const int C[4] = {0, 1, Nb == 8 ? 3 : 2, Nb == 8 ? 4 : 3};
    const Bytes old = block;
    for (int c = 0; c < Nb; ++c) {
        for (int r = 1; r < 4; ++r) {
            const int from = inverse ? (c - C[r] + Nb) % Nb : (c + C[r]) % Nb;
            block[4 * c + r] = old[4 * from + r];
        }
    }
}

inline void substitute(Bytes& block, bool inverse) {
    for (auto& b : block) {
        b = inverse ? boxes().si[b] : boxes().s[b];
    }
}

// b_r = a_r ^ t ^ xtime(a_r ^ a_(r+1)) with t the XOR of the column, which is
// 2 a_r ^ 3 a_(r+1) ^ a_(r+2) ^ a_(r+3).
inline void mixColumns(Bytes& block) {
    for (std::size_t c = 0; c < block.size(); c += 4) {
        const std::uint8_t a[4] = {block[c], block[c + 1], block[c + 2], block[c + 3]};
        const std::uint8_t t = a[0] ^ a[1] ^ a[2] ^ a[3];
        for (int r = 0; r < 4; ++r) {
            block[c + r] = a[r] ^ t ^ xtime(a[r] ^ a[(r + 1) % 4]);
        }
    }
}

inline void invMixColumns(Bytes& block) {
    for (std::size_t c = 0; c < block.size(); c += 4) {
        const std::uint8_t a[4] = {block[c], block[c + 1], block[c + 2], block[c + 3]};
        for (int r = 0; r < 4; ++r) {
            block[c + r] = mul(a[r], 0x0e) ^ mul(a[(r + 1) % 4], 0x0b) ^ mul(a[(r + 2) % 4], 0x0d) ^
                           mul(a[(r + 3) % 4], 0x09);
        }
    }
}

// The states X0 .. XNr of an encryption: X0 after round key 0, Xr after round r.
inline std::vector<Bytes> encryptTrace(const Bytes& key, Bytes block) {
    const int Nb = static_cast<int>(block.size()) / 4;
    const int Nr = roundsFor(static_cast<int>(key.size()) / 4, Nb);
    const auto w = expandWords(key, Nb);
    std::vector<Bytes> trace;
    addRoundKey(block, w, 0);
    trace.push_back(block);
    for (int round = 1; round <= Nr; ++round) {
        substitute(block, false);
        shiftRows(block, false);
        if (round != Nr) {
            mixColumns(block);
        }
        addRoundKey(block, w, round);
        trace.push_back(block);
    }
    return trace;
}

// The inverse cipher in the textbook order: row shift, substitution, round
// key, column mixing.
inline Bytes decrypt(const Bytes& key, Bytes block) {
    const int Nb = static_cast<int>(block.size()) / 4;
    const int Nr = roundsFor(static_cast<int>(key.size()) / 4, Nb);
    const auto w = expandWords(key, Nb);
    addRoundKey(block, w, Nr);
    for (int round = Nr - 1; round >= 0; --round) {
        shiftRows(block, true);
        substitute(block, true);
        addRoundKey(block, w, round);
        if (round != 0) {
            invMixColumns(block);
        }
    }
    return block;
}

}  // namespace rijndael::reference
