// The five round transformations, each written once as a template on the
// block width Nb. The public procedures in cipher_core.h and the state
// functions both instantiate them; nothing outside cipher_core/ includes this.
#pragma once

#include <cstdint>

#include "cipher_core/tables.h"

// Every loop here has a trip count known at compile time; unrolled, its
// indices become constants and the state bytes can live in registers. GCC and
// Clang both read these spellings.
#define RIJNDAEL_UNROLL _Pragma("GCC unroll 8")
#define RIJNDAEL_INLINE [[gnu::always_inline]] inline

namespace rijndael::detail {

using RoundKey = std::uint8_t[4][MaxBlockColumns];
using Box = std::uint8_t[256];

template <int Nb>
RIJNDAEL_INLINE void addRoundKeyN(State& state, const RoundKey& roundKey) {
    RIJNDAEL_UNROLL
    for (int i = 0; i < 4; ++i) {
        RIJNDAEL_UNROLL
        for (int j = 0; j < Nb; ++j) {
            state[i][j] ^= roundKey[i][j];
        }
    }
}

template <int Nb>
RIJNDAEL_INLINE void substituteBytesN(State& state, const Box& box) {
    RIJNDAEL_UNROLL
    for (int i = 0; i < 4; ++i) {
        RIJNDAEL_UNROLL
        for (int j = 0; j < Nb; ++j) {
            state[i][j] = box[state[i][j]];
        }
    }
}

// Rotates rows 1 .. 3 left by their offsets; the new row is built apart
// because every byte of it is read from the old row.
template <int Nb, int Direction>
RIJNDAEL_INLINE void shiftRowsN(State& state) {
    RIJNDAEL_UNROLL
    for (int i = 1; i < 4; ++i) {
        const int off = shiftOffsets[(Nb - 4) / 2][i][Direction];
        std::uint8_t row[MaxBlockColumns];
        RIJNDAEL_UNROLL
        for (int j = 0; j < Nb; ++j) {
            row[j] = state[i][(j + off) % Nb];
        }
        RIJNDAEL_UNROLL
        for (int j = 0; j < Nb; ++j) {
            state[i][j] = row[j];
        }
    }
}

// A state byte prepared for several products: its logarithm, read once and
// spread (see spreadLog), and a mask that makes every product of a zero byte zero.
struct FieldByte {
    unsigned spread;
    std::uint8_t mask;
};

RIJNDAEL_INLINE constexpr FieldByte fieldByte(std::uint8_t x) {
    return FieldByte{spreadLog(Logtable[x]), static_cast<std::uint8_t>(x == 0 ? 0x00 : 0xff)};
}

// gfMul(Coefficient, x) for a prepared x; the coefficient's spread logarithm is
// a constant, so each product is one addition, one table read and one mask.
template <std::uint8_t Coefficient>
RIJNDAEL_INLINE constexpr std::uint8_t times(FieldByte x) {
    static_assert(Coefficient != 0);
    constexpr unsigned coefficientSpread = spreadLog(Logtable[Coefficient]);
    return antilogOfSpread(x.spread + coefficientSpread) & x.mask;
}

// Each column is read whole before any of it is written, so every new byte is
// computed from the state as it was before the call. The sums are gathered
// source byte by source byte: only one byte's logarithm and mask are live at a
// time, next to the four partial results, which keeps them all in registers.
template <int Nb>
RIJNDAEL_INLINE void mixColumnsN(State& state) {
    RIJNDAEL_UNROLL
    for (int j = 0; j < Nb; ++j) {
        std::uint8_t a[4];
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            a[i] = state[i][j];
        }
        // new[i] = 02 a[i] ^ 03 a[i + 1] ^ a[i + 2] ^ a[i + 3]: byte k adds
        // 02 a[k] into new[k], 03 a[k] into new[k - 1], and itself into the rest.
        std::uint8_t out[4] = {0, 0, 0, 0};
        RIJNDAEL_UNROLL
        for (int k = 0; k < 4; ++k) {
            const FieldByte f = fieldByte(a[k]);
            out[k] ^= times<0x02>(f);
            out[(k + 3) % 4] ^= times<0x03>(f);
            out[(k + 2) % 4] ^= a[k];
            out[(k + 1) % 4] ^= a[k];
        }
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            state[i][j] = out[i];
        }
    }
}

template <int Nb>
RIJNDAEL_INLINE void invMixColumnsN(State& state) {
    RIJNDAEL_UNROLL
    for (int j = 0; j < Nb; ++j) {
        std::uint8_t a[4];
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            a[i] = state[i][j];
        }
        // new[i] = 0e a[i] ^ 0b a[i + 1] ^ 0d a[i + 2] ^ 09 a[i + 3], gathered by source byte.
        std::uint8_t out[4] = {0, 0, 0, 0};
        RIJNDAEL_UNROLL
        for (int k = 0; k < 4; ++k) {
            const FieldByte f = fieldByte(a[k]);
            out[k] ^= times<0x0e>(f);
            out[(k + 3) % 4] ^= times<0x0b>(f);
            out[(k + 2) % 4] ^= times<0x0d>(f);
            out[(k + 1) % 4] ^= times<0x09>(f);
        }
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            state[i][j] = out[i];
        }
    }
}

}  // namespace rijndael::detail
