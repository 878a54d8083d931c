// The five round transformations, each written once as a template on the
// block width Nb. The public procedures in cipher_core.h and the state
// functions both instantiate them; nothing outside cipher_core/ includes this.
#pragma once

#include <cstdint>

#include "cipher_core/tables.h"

namespace rijndael::detail {

using RoundKey = std::uint8_t[4][MaxBlockColumns];
using Box = std::uint8_t[256];

template <int Nb>
inline void addRoundKeyN(State& state, const RoundKey& roundKey) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < Nb; ++j) {
            state[i][j] ^= roundKey[i][j];
        }
    }
}

template <int Nb>
inline void substituteBytesN(State& state, const Box& box) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < Nb; ++j) {
            state[i][j] = box[state[i][j]];
        }
    }
}

// Rotates rows 1 .. 3 left by their offsets; the new row is built apart
// because every byte of it is read from the old row.
template <int Nb, int Direction>
inline void shiftRowsN(State& state) {
    for (int i = 1; i < 4; ++i) {
        const int off = shiftOffsets[(Nb - 4) / 2][i][Direction];
        std::uint8_t row[MaxBlockColumns];
        for (int j = 0; j < Nb; ++j) {
            row[j] = state[i][(j + off) % Nb];
        }
        for (int j = 0; j < Nb; ++j) {
            state[i][j] = row[j];
        }
    }
}

// A state byte prepared for several products: its logarithm, read once, and a
// mask that makes every product of a zero byte zero.
struct FieldByte {
    unsigned log;
    std::uint8_t mask;
};

constexpr FieldByte fieldByte(std::uint8_t x) {
    return FieldByte{Logtable[x], static_cast<std::uint8_t>(x == 0 ? 0x00 : 0xff)};
}

// gfMul(Coefficient, x) for a prepared x; Logtable[Coefficient] is a constant.
template <std::uint8_t Coefficient>
constexpr std::uint8_t times(FieldByte x) {
    static_assert(Coefficient != 0);
    return antilogOfSum(Logtable[Coefficient] + x.log) & x.mask;
}

// Each column is read whole before any of it is written, so every new byte is
// computed from the state as it was before the call.
template <int Nb>
inline void mixColumnsN(State& state) {
    for (int j = 0; j < Nb; ++j) {
        std::uint8_t a[4];
        FieldByte f[4];
        for (int i = 0; i < 4; ++i) {
            a[i] = state[i][j];
            f[i] = fieldByte(a[i]);
        }
        for (int i = 0; i < 4; ++i) {
            state[i][j] = times<0x02>(f[i]) ^ times<0x03>(f[(i + 1) % 4]) ^ a[(i + 2) % 4] ^
                          a[(i + 3) % 4];
        }
    }
}

template <int Nb>
inline void invMixColumnsN(State& state) {
    for (int j = 0; j < Nb; ++j) {
        FieldByte f[4];
        for (int i = 0; i < 4; ++i) {
            f[i] = fieldByte(state[i][j]);
        }
        for (int i = 0; i < 4; ++i) {
            state[i][j] = times<0x0e>(f[i]) ^ times<0x0b>(f[(i + 1) % 4]) ^
                          times<0x0d>(f[(i + 2) % 4]) ^ times<0x09>(f[(i + 3) % 4]);
        }
    }
}

}  // namespace rijndael::detail
