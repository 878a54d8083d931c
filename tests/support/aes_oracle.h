// OpenSSL's libcrypto AES as an independent oracle for tests and fuzz
// targets (never for the program): 128-bit blocks, keys of 16, 24 or 32
// bytes, ECB or CBC over whole blocks, no padding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/bytes.h"

namespace rijndael::test {

enum class AesDirection { Encrypt, Decrypt };
enum class AesMode { Ecb, Cbc };

// Processes `length` bytes (a multiple of 16) of `input` into `output`, which
// may be the same buffer; `iv` (16 bytes) is read in CBC only. Returns false
// when libcrypto refuses (a key of another size, for instance).
bool opensslAes(AesDirection direction, AesMode mode, const std::uint8_t* key, std::size_t keyBytes,
                const std::uint8_t* iv, const std::uint8_t* input, std::size_t length, std::uint8_t* output);

// The same on byte strings; throws std::runtime_error when libcrypto refuses.
Bytes opensslEcb(AesDirection direction, const Bytes& key, const Bytes& input);
Bytes opensslCbc(AesDirection direction, const Bytes& key, const Bytes& iv, const Bytes& input);

}  // namespace rijndael::test
