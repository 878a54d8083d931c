// The five round transformations, each written once as a template on the
// block width Nb. The public procedures in cipher_core.h and the state
// functions both instantiate them; nothing outside cipher_core/ includes this.
#pragma once

#include <cstdint>

#include "cipher_core/state.h"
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

// gfMul(Coefficient, x) for a non-zero x given by its spread logarithm
// spreadLog(Logtable[x]); the coefficient's spread logarithm is a constant, so
// each product is one addition and one table read.
template <std::uint8_t Coefficient>
RIJNDAEL_INLINE constexpr std::uint8_t times(unsigned spreadLogX) {
    static_assert(Coefficient != 0);
    constexpr unsigned coefficientSpread = spreadLog(Logtable[Coefficient]);
    return antilogOfSpread(spreadLogX + coefficientSpread);
}

// Each column is read whole before any of it is written, so every new byte is
// computed from the state as it was before the call. The sums are gathered
// source byte by source byte: each byte's logarithm is read once and serves
// all of its products, and a zero byte, whose products are all zero, adds none
// (zero bytes are rare, so that test is a well-predicted branch). The column's
// bytes and sums are held as unsigned rather than as bytes, which spares the
// compiler merging partial byte registers.
template <int Nb>
RIJNDAEL_INLINE void mixColumnsN(State& state) {
    RIJNDAEL_UNROLL
    for (int j = 0; j < Nb; ++j) {
        unsigned a[4];
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            a[i] = state[i][j];
        }
        // new[i] = 02 a[i] ^ 03 a[i + 1] ^ a[i + 2] ^ a[i + 3]: byte k adds
        // 02 a[k] into new[k], 03 a[k] into new[k - 1], and itself into the rest.
        unsigned out[4] = {0, 0, 0, 0};
        RIJNDAEL_UNROLL
        for (int k = 0; k < 4; ++k) {
            out[(k + 2) % 4] ^= a[k];
            out[(k + 1) % 4] ^= a[k];
            if (a[k] != 0) {
                const unsigned l = spreadLog(Logtable[a[k]]);
                out[k] ^= times<0x02>(l);
                out[(k + 3) % 4] ^= times<0x03>(l);
            }
        }
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            state[i][j] = static_cast<std::uint8_t>(out[i]);
        }
    }
}

template <int Nb>
RIJNDAEL_INLINE void invMixColumnsN(State& state) {
    RIJNDAEL_UNROLL
    for (int j = 0; j < Nb; ++j) {
        unsigned a[4];
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            a[i] = state[i][j];
        }
        // new[i] = 0e a[i] ^ 0b a[i + 1] ^ 0d a[i + 2] ^ 09 a[i + 3], gathered by source byte.
        unsigned out[4] = {0, 0, 0, 0};
        RIJNDAEL_UNROLL
        for (int k = 0; k < 4; ++k) {
            if (a[k] != 0) {
                const unsigned l = spreadLog(Logtable[a[k]]);
                out[k] ^= times<0x0e>(l);
                out[(k + 3) % 4] ^= times<0x0b>(l);
                out[(k + 2) % 4] ^= times<0x0d>(l);
                out[(k + 1) % 4] ^= times<0x09>(l);
            }
        }
        RIJNDAEL_UNROLL
        for (int i = 0; i < 4; ++i) {
            state[i][j] = static_cast<std::uint8_t>(out[i]);
        }
    }
}

}  // namespace rijndael::detail
