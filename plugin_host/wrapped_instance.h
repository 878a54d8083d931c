// What every wrapper of an outside cipher behind the cipher interface shares
// (block functions, programs behind a pipe): the cipher instance, cipherInit,
// the first steps of makeKey and the checks of blockEncrypt and
// blockDecrypt, all in cipher_api/'s order, so that an outside cipher that
// computes the right blocks never gets a result code other than the
// program's own.
#pragma once

#include <cstdint>

#include "cipher_api/cipher_api.h"
#include "cipher_api/hex_digits.h"

namespace rijndael::plugin {

struct WrappedCipher {
    std::uint8_t mode = 0;
    std::uint8_t IV[MaxBlockBytes] = {};
    std::int32_t blockLen = 0;
};

inline std::int32_t initWrappedCipher(void* cipherRoom, std::uint8_t mode, const char* IV) {
    if (cipherRoom == nullptr) return ERR_CIPHER_STATE;
    WrappedCipher& cipher = *static_cast<WrappedCipher*>(cipherRoom);
    if (mode != MODE_ECB && mode != MODE_CBC && mode != MODE_RESERVED) return ERR_CIPHER_MODE;
    cipher.mode = mode;
    if (IV == nullptr) return RESULT_OK;
    const std::int32_t wanted = cipher.blockLen / 8;
    const std::int32_t count = wanted < MaxBlockBytes ? wanted : MaxBlockBytes;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!detail::decodeHexPair(&IV[2 * i], cipher.IV[i])) return ERR_CIPHER_INSTANCE;
    }
    return RESULT_OK;
}

// The first steps of makeKey: direction, length and key text checked and
// kept in `key` (a key instance with direction, keyLen and keyMaterial; an
// empty text keeps the text before). RESULT_OK, or the code makeKey returns.
template <typename Key>
std::int32_t keepWrappedKeyText(Key& key, std::uint8_t direction, std::int32_t keyLen,
                                const char* keyMaterial) {
    if (direction != DIR_ENCRYPT && direction != DIR_DECRYPT) return ERR_KEY_DIRECTION;
    key.direction = direction;
    if (!isSupportedLength(keyLen)) return ERR_KEY_MATERIAL;
    key.keyLen = keyLen;
    if (keyMaterial == nullptr) return ERR_KEY_MATERIAL;
    if (keyMaterial[0] != '\0') {
        std::uint32_t n = 0;
        for (; n < static_cast<std::uint32_t>(keyLen / 4) && keyMaterial[n] != '\0'; ++n) {
            key.keyMaterial[n] = keyMaterial[n];
        }
        key.keyMaterial[n] = '\0';
    }
    return RESULT_OK;
}

// The keyLen / 8 key bytes of the text kept; false at a pair that is not
// hexadecimal (the bytes before it decoded).
template <typename Key>
bool decodeWrappedKey(const Key& key, std::uint8_t* bytes) {
    for (std::int32_t i = 0; i < key.keyLen / 8; ++i) {
        if (!detail::decodeHexPair(&key.keyMaterial[2 * i], bytes[i])) return false;
    }
    return true;
}

// The checks of blockEncrypt and blockDecrypt: RESULT_OK, or the code the
// call returns.
template <typename Key>
std::int32_t wrappedRefusal(bool encrypting, const WrappedCipher* cipher, const Key* key) {
    if (encrypting) {
        if (key == nullptr || key->direction != DIR_ENCRYPT || !isSupportedLength(key->keyLen)) {
            return ERR_KEY_MATERIAL;
        }
        if (cipher == nullptr) return ERR_CIPHER_STATE;
    } else {
        if (cipher == nullptr || key == nullptr || key->direction == DIR_ENCRYPT) return ERR_CIPHER_STATE;
        if (key->direction != DIR_DECRYPT || !isSupportedLength(key->keyLen)) return ERR_KEY_MATERIAL;
    }
    if (cipher->blockLen != key->blockLen || !isSupportedLength(cipher->blockLen)) return ERR_CIPHER_STATE;
    if (cipher->mode != MODE_ECB && cipher->mode != MODE_CBC) return ERR_CIPHER_STATE;
    if (!key->ready) return ERR_KEY_MATERIAL;
    return RESULT_OK;
}

}  // namespace rijndael::plugin
