// OpenSSL's libcrypto AES as an independent oracle for tests and fuzz
// targets (never for the program): 128-bit blocks, keys of 16, 24 or 32
// bytes, ECB or CBC over whole blocks, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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

// One key and direction in ECB for long chains of single blocks, where
// setting libcrypto up again for every block would cost more than the block.
class OpensslEcbKey {
public:
    // Throws std::runtime_error when libcrypto refuses the key.
    OpensslEcbKey(AesDirection direction, const std::uint8_t* key, std::size_t keyBytes);
    ~OpensslEcbKey();
    OpensslEcbKey(const OpensslEcbKey&) = delete;
    OpensslEcbKey& operator=(const OpensslEcbKey&) = delete;

    // `length` bytes, a multiple of 16; output may be input.
    void process(const std::uint8_t* input, std::size_t length, std::uint8_t* output);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace rijndael::test
