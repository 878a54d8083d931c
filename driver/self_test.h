// The check of the program's own cipher before any report is written: a
// report made with a broken cipher would be worse than none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher_api/cipher_implementation.h"

namespace rijndael {

// One known answer for a 128-bit block.
struct KnownAnswer {
    const char* source;   // where the values are published
    std::int32_t keyLen;  // bits
    const char* keyText;  // keyLen / 4 hexadecimal digits
    std::uint8_t plaintext[16];
    std::uint8_t ciphertext[16];
};

// Runs each answer through the cipher interface of `cipher` in ECB mode: makeKey for
// encryption, cipherInit, blockEncrypt of the plaintext; then makeKey for
// decryption and blockDecrypt of the ciphertext. Returns true when every
// result code is as expected and every block matches. Otherwise returns false
// at the first fault, with `message` (of messageSize characters, at least 1)
// holding a one-line description: the source, the operation, and the block
// obtained and expected or the result code.
bool checkKnownAnswers(const CipherImplementation& cipher, const KnownAnswer* answers, int count,
                       char* message, std::size_t messageSize);

// The three examples of FIPS-197 Appendix C for 128-bit blocks.
extern const KnownAnswer Fips197Examples[3];

// Checks Fips197Examples on `cipher`. Prints nothing when they all match; otherwise writes
// "Self-test of the cipher failed: <description>" on the console and calls
// fatalExit, before any report file exists.
void runSelfTest(const CipherImplementation& cipher);

// Checks Fips197Examples on `cipher` too, but a fault is only a line on
// standard error ("warning: the cipher fails the known answers: <description>").
void warnOnKnownAnswers(const CipherImplementation& cipher);

}  // namespace rijndael
