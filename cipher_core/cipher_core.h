// Rijndael round transformations, key schedule and state encryption and
// decryption, byte by byte through S, Si and gfMul, for block and key lengths
// of 128, 192 and 256 bits. Nothing here allocates or keeps data between calls.
#pragma once

#include <cstdint>

#include "cipher_core/core_results.h"
#include "cipher_core/length_rule.h"
#include "cipher_core/state.h"

namespace rijndael {

// The five transformations work in place on columns 0 .. Nb - 1 of `state`,
// Nb being 4, 6 or 8; columns Nb .. 7 are neither read nor written. Callers pass
// no other Nb and no other direction than 0 (forward) or 1 (inverse); with any
// other value the state is left as it is.
void addRoundKey(State& state, const std::uint8_t (&roundKey)[4][MaxBlockColumns], std::uint8_t Nb);
void substituteBytes(State& state, const std::uint8_t (&box)[256], std::uint8_t Nb);
void shiftRows(State& state, std::uint8_t direction, std::uint8_t Nb);
void mixColumns(State& state, std::uint8_t Nb);
void invMixColumns(State& state, std::uint8_t Nb);

// Expands `key` (columns 0 .. Nk - 1 read; the matrix is never modified) into
// round keys 0 .. Nr, columns 0 .. Nb - 1 each, of `schedule`.
// Returns CORE_OK (0); CORE_BAD_KEY_LENGTH (-1) when keyLen is unsupported
// (tested first), CORE_BAD_BLOCK_LENGTH (-2) when blockLen is.
// On failure the schedule is not written at all. Other round keys and columns
// keep what the caller left in them.
std::int32_t expandKey(const KeyMatrix& key, std::int32_t keyLen, std::int32_t blockLen,
                       KeySchedule& schedule);

// The four state functions take a schedule that expandKey filled for the same
// lengths (not verified). Each returns CORE_OK (0); CORE_BAD_BLOCK_LENGTH (-2)
// when blockLen is unsupported (tested first); CORE_BAD_LARGER_LENGTH (-3) when
// the larger of keyLen and blockLen is unsupported. The key length is never
// tested by itself: keyLen 100 with blockLen 128 runs with Nr = 10. On failure
// neither the state nor the round count is changed. Columns Nb .. 7 of the
// state are never read or written.
std::int32_t encryptState(State& state, std::int32_t keyLen, std::int32_t blockLen,
                          const KeySchedule& schedule);
std::int32_t decryptState(State& state, std::int32_t keyLen, std::int32_t blockLen,
                          const KeySchedule& schedule);

// Encrypts up to round `rounds`: 0 (or less) gives the state after round key 0
// only, Nr gives the ciphertext. A count above Nr is lowered to Nr in the
// caller's variable.
std::int32_t encryptStateRounds(State& state, std::int32_t keyLen, std::int32_t blockLen,
                                const KeySchedule& schedule, std::int32_t& rounds);

// Decrypts a ciphertext down to the state after round `rounds` of encryption:
// 0 gives the plaintext, 1 .. Nr - 1 the intermediate value of that round, and
// Nr gives the same as Nr - 1, because the first step (round key Nr, Si and the
// inverse row shift) is always performed. A count above Nr is lowered to Nr in
// the caller's variable; a negative count is treated as 0 and left as it is
// in the caller's variable.
std::int32_t decryptStateRounds(State& state, std::int32_t keyLen, std::int32_t blockLen,
                                const KeySchedule& schedule, std::int32_t& rounds);

}  // namespace rijndael
