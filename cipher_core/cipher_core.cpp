// The public round transformations and the four state functions, all built on
// the templates of transformations.h.
//
// Speed, a few techniques within byte-by-byte processing: the state functions
// learn Nb once and then run code compiled for that width, so every loop is
// unrolled and every index and row offset is a constant. The tables are
// constexpr in a header, so the logarithm of each mixing coefficient is a
// constant. In the column mixing each state byte's logarithm is read once and
// serves all its products, the remainder mod 255 is taken by multiplying the
// logarithm by 0x101 (no branch on the data), and a zero byte skips its
// products. The block is worked on in a local copy that nothing else can alias,
// so the compiler can keep it in registers between transformations.
#include "cipher_core/cipher_core.h"

#include <type_traits>

#include "cipher_core/transformations.h"

namespace rijndael {

namespace {

using detail::RoundKey;

// Calls f with Nb as a compile-time constant; any other width calls nothing.
template <typename F>
void withWidth(int Nb, F&& f) {
    switch (Nb) {
        case 4: f(std::integral_constant<int, 4>{}); break;
        case 6: f(std::integral_constant<int, 6>{}); break;
        case 8: f(std::integral_constant<int, 8>{}); break;
        default: break;
    }
}

template <int Nb>
RIJNDAEL_INLINE void copyColumns(State& to, const State& from) {
    RIJNDAEL_UNROLL
    for (int i = 0; i < 4; ++i) {
        RIJNDAEL_UNROLL
        for (int j = 0; j < Nb; ++j) {
            to[i][j] = from[i][j];
        }
    }
}

template <int Nb>
RIJNDAEL_INLINE void ordinaryRound(State& state, const RoundKey& roundKey) {
    detail::substituteBytesN<Nb>(state, S);
    detail::shiftRowsN<Nb, 0>(state);
    detail::mixColumnsN<Nb>(state);
    detail::addRoundKeyN<Nb>(state, roundKey);
}

template <int Nb>
RIJNDAEL_INLINE void finalRound(State& state, const RoundKey& roundKey) {
    detail::substituteBytesN<Nb>(state, S);
    detail::shiftRowsN<Nb, 0>(state);
    detail::addRoundKeyN<Nb>(state, roundKey);
}

template <int Nb>
RIJNDAEL_INLINE void inverseRound(State& state, const RoundKey& roundKey) {
    detail::addRoundKeyN<Nb>(state, roundKey);
    detail::invMixColumnsN<Nb>(state);
    detail::substituteBytesN<Nb>(state, Si);
    detail::shiftRowsN<Nb, 1>(state);
}

// Encryption up to round R (0 <= R <= Nr, or negative for round key 0 only).
template <int Nb>
RIJNDAEL_INLINE void encryptUpTo(State& state, const KeySchedule& schedule, int Nr, int R) {
    State work;
    copyColumns<Nb>(work, state);
    detail::addRoundKeyN<Nb>(work, schedule[0]);
    for (int r = 1; r <= R && r < Nr; ++r) {
        ordinaryRound<Nb>(work, schedule[r]);
    }
    if (R == Nr) {
        finalRound<Nb>(work, schedule[Nr]);
    }
    copyColumns<Nb>(state, work);
}

// Decryption down to the state after round R (0 <= R <= Nr); the first step
// is performed whatever R is.
template <int Nb>
RIJNDAEL_INLINE void decryptDownTo(State& state, const KeySchedule& schedule, int Nr, int R) {
    State work;
    copyColumns<Nb>(work, state);
    detail::addRoundKeyN<Nb>(work, schedule[Nr]);
    detail::substituteBytesN<Nb>(work, Si);
    detail::shiftRowsN<Nb, 1>(work);
    for (int r = Nr - 1; r > R; --r) {
        inverseRound<Nb>(work, schedule[r]);
    }
    if (R == 0) {
        detail::addRoundKeyN<Nb>(work, schedule[0]);
    }
    copyColumns<Nb>(state, work);
}

// Nb and Nr for a state function: the block length is tested first, then the
// larger length; the key length is never tested by itself.
std::int32_t stateLengths(std::int32_t keyLen, std::int32_t blockLen, int& Nb, int& Nr) {
    Nb = columnsForLength(blockLen);
    if (Nb == 0) {
        return CORE_BAD_BLOCK_LENGTH;
    }
    Nr = roundsFor(keyLen, blockLen);
    if (Nr == 0) {
        return CORE_BAD_LARGER_LENGTH;
    }
    return CORE_OK;
}

}  // namespace

void addRoundKey(State& state, const std::uint8_t (&roundKey)[4][MaxBlockColumns], std::uint8_t Nb) {
    withWidth(Nb, [&](auto nb) { detail::addRoundKeyN<nb>(state, roundKey); });
}

void substituteBytes(State& state, const std::uint8_t (&box)[256], std::uint8_t Nb) {
    withWidth(Nb, [&](auto nb) { detail::substituteBytesN<nb>(state, box); });
}

void shiftRows(State& state, std::uint8_t direction, std::uint8_t Nb) {
    withWidth(Nb, [&](auto nb) {
        if (direction == 0) {
            detail::shiftRowsN<nb, 0>(state);
        } else if (direction == 1) {
            detail::shiftRowsN<nb, 1>(state);
        }
    });
}

void mixColumns(State& state, std::uint8_t Nb) {
    withWidth(Nb, [&](auto nb) { detail::mixColumnsN<nb>(state); });
}

void invMixColumns(State& state, std::uint8_t Nb) {
    withWidth(Nb, [&](auto nb) { detail::invMixColumnsN<nb>(state); });
}

std::int32_t encryptState(State& state, std::int32_t keyLen, std::int32_t blockLen,
                          const KeySchedule& schedule) {
    int Nb = 0;
    int Nr = 0;
    const std::int32_t result = stateLengths(keyLen, blockLen, Nb, Nr);
    if (result != CORE_OK) {
        return result;
    }
    withWidth(Nb, [&](auto nb) { encryptUpTo<nb>(state, schedule, Nr, Nr); });
    return CORE_OK;
}

std::int32_t decryptState(State& state, std::int32_t keyLen, std::int32_t blockLen,
                          const KeySchedule& schedule) {
    int Nb = 0;
    int Nr = 0;
    const std::int32_t result = stateLengths(keyLen, blockLen, Nb, Nr);
    if (result != CORE_OK) {
        return result;
    }
    withWidth(Nb, [&](auto nb) { decryptDownTo<nb>(state, schedule, Nr, 0); });
    return CORE_OK;
}

std::int32_t encryptStateRounds(State& state, std::int32_t keyLen, std::int32_t blockLen,
                                const KeySchedule& schedule, std::int32_t& rounds) {
    int Nb = 0;
    int Nr = 0;
    const std::int32_t result = stateLengths(keyLen, blockLen, Nb, Nr);
    if (result != CORE_OK) {
        return result;
    }
    if (rounds > Nr) {
        rounds = Nr;
    }
    const int R = rounds;
    withWidth(Nb, [&](auto nb) { encryptUpTo<nb>(state, schedule, Nr, R); });
    return CORE_OK;
}

std::int32_t decryptStateRounds(State& state, std::int32_t keyLen, std::int32_t blockLen,
                                const KeySchedule& schedule, std::int32_t& rounds) {
    int Nb = 0;
    int Nr = 0;
    const std::int32_t result = stateLengths(keyLen, blockLen, Nb, Nr);
    if (result != CORE_OK) {
        return result;
    }
    if (rounds > Nr) {
        rounds = Nr;
    }
    // A negative count would ask for round keys before round key 0: it counts as 0.
    const int R = rounds < 0 ? 0 : rounds;
    withWidth(Nb, [&](auto nb) { decryptDownTo<nb>(state, schedule, Nr, R); });
    return CORE_OK;
}

}  // namespace rijndael
