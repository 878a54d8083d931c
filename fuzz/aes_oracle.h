// An independent AES (OpenSSL's libcrypto) for the fuzz targets to compare
// against: 128-bit blocks, keys of 128, 192 or 256 bits, ECB or CBC over whole
// blocks, no padding. Used only by the fuzz targets, never by the program.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <openssl/evp.h>

namespace rijndael::fuzz {

inline const EVP_CIPHER* aesCipher(std::int32_t keyLen, bool cbc) {
    switch (keyLen) {
    case 128:
        return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 192:
        return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    default:
        return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    }
}

// Processes `length` bytes (a multiple of 16) of `input` into `output`;
// `iv` (16 bytes) is used for CBC only.
inline void aesProcess(bool encrypt, bool cbc, const std::uint8_t* key, std::int32_t keyLen,
                       const std::uint8_t* iv, const std::uint8_t* input, int length,
                       std::uint8_t* output) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    bool ok = ctx != nullptr &&
              EVP_CipherInit_ex(ctx, aesCipher(keyLen, cbc), nullptr, key, cbc ? iv : nullptr,
                                encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              (length == 0 || EVP_CipherUpdate(ctx, output, &written, input, length) == 1) &&
              written == length;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        std::abort();  // the oracle itself failed: nothing to compare against
    }
}

}  // namespace rijndael::fuzz
