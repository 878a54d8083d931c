// A Rijndael built from any set of components (components.h): the hypothesis
// a diagnosis tests against the states it was given, and the planted-fault
// reference of its tests. Its round states mean what blockRounds means:
// encryption up to round R (0: round key 0 alone), decryption of a
// ciphertext down to the state after round R of encryption (0: the
// plaintext). A cipher of fewer rounds than the standard leaves the state as
// it is in the rounds it lacks.
#pragma once

#include <cstdint>

#include "plugin_host/diagnosis/components.h"

namespace rijndael::diagnosis {

using Word = std::uint8_t[4];

// The words of the expanded key, (c.rounds + 1) * Nb of them, from keyLen / 8
// key bytes. Returns the count.
int expandKey(const Components& c, const std::uint8_t* key, Word* words);

// The states after rounds 0 .. count - 1 of the encryption of `in` (count at
// most MaxRounds + 1), blockLen / 8 bytes each.
void encryptionStates(const Components& c, const std::uint8_t* key, const std::uint8_t* in, int count,
                      std::uint8_t (*states)[MaxBlockBytes]);
// The same for the decryption of the ciphertext `in`.
void decryptionStates(const Components& c, const std::uint8_t* key, const std::uint8_t* in, int count,
                      std::uint8_t (*states)[MaxBlockBytes]);

// The steps one at a time, on blockLen / 8 bytes in place.
void subBytes(std::uint8_t* block, const std::uint8_t* box, int Nb);
void shiftRowsLeft(std::uint8_t* block, const std::uint8_t* shifts, int Nb);
void shiftRowsRight(std::uint8_t* block, const std::uint8_t* shifts, int Nb);
void mixColumns(std::uint8_t* block, const Matrix& m, int Nb);

}  // namespace rijndael::diagnosis
