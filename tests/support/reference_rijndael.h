// A second, deliberately plain Rijndael for the tests, written apart from the
// product's core and in another style: blocks as flat byte strings (byte 4c + r
// is row r of column c), round keys as 32-bit words from the w[t] recurrence,
// the substitution box computed from inverses found by search, and products by
// repeated xtime. Slow and obvious. It covers every pair of key and block
// length (16, 24 or 32 bytes each) and is the oracle for 192- and 256-bit
// blocks, for which there are no published vectors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/bytes.h"

namespace rijndael::test::reference {

// ---- GF(2^8) and the boxes ---------------------------------------------------

std::uint8_t xtime(std::uint8_t a);
std::uint8_t multiply(std::uint8_t a, std::uint8_t b);

// The substitution box and its inverse, derived once.
const std::array<std::uint8_t, 256>& sbox();
const std::array<std::uint8_t, 256>& inverseSbox();

// ---- Lengths and the key schedule ---------------------------------------------

// Nr: 6 more than the larger of Nk and Nb (10, 12 or 14).
int rounds(std::size_t keyBytes, std::size_t blockBytes);

// w[0] .. w[(Nr + 1) Nb - 1], the byte of row 0 in the top eight bits.
std::vector<std::uint32_t> keyWords(const Bytes& key, std::size_t blockBytes);

// ---- Round transformations on one block -----------------------------------------

void mixColumns(Bytes& block);
void invMixColumns(Bytes& block);

// ---- One block --------------------------------------------------------------------

// The states X0 .. XNr of an encryption: X0 after round key 0, Xr after round
// r; XNr is the ciphertext.
std::vector<Bytes> encryptionStates(const Bytes& key, const Bytes& block);

Bytes encryptBlock(const Bytes& key, const Bytes& block);
Bytes decryptBlock(const Bytes& key, const Bytes& block);

// Round-limited, as the intermediate-value report uses them: encryption up to
// and including round R (0 gives X0, Nr or more the ciphertext), and the
// inverse cipher run from a ciphertext until the state after round R of
// encryption is reached (R in 0 .. Nr: 0 gives the plaintext, Nr the
// ciphertext itself).
Bytes encryptRounds(const Bytes& key, const Bytes& block, int R);
Bytes decryptToRound(const Bytes& key, const Bytes& ciphertext, int R);

// ---- Whole blocks -----------------------------------------------------------------

// ECB over data.size() / blockBytes whole blocks.
Bytes ecbEncrypt(const Bytes& key, std::size_t blockBytes, const Bytes& data);
Bytes ecbDecrypt(const Bytes& key, std::size_t blockBytes, const Bytes& data);
// CBC with blocks of iv.size() bytes.
Bytes cbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& data);
Bytes cbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& data);

}  // namespace rijndael::test::reference
