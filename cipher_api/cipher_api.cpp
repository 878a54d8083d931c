// Key and cipher instance set-up. Contracts in cipher_api.h.
#include "cipher_api/cipher_api.h"

#include "cipher_api/hex_digits.h"
#include "cipher_core/cipher_core.h"

namespace rijndael {

std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    if (key == nullptr) return ERR_KEY_INSTANCE;
    if (direction != DIR_ENCRYPT && direction != DIR_DECRYPT) return ERR_KEY_DIRECTION;
    key->direction = direction;
    if (!isSupportedLength(keyLen)) return ERR_KEY_MATERIAL;
    key->keyLen = keyLen;
    if (keyMaterial == nullptr) return ERR_KEY_MATERIAL;

    // An empty text keeps the text of an earlier makeKey, which is decoded again.
    if (keyMaterial[0] != '\0') {
        copyKeyText(key->keyMaterial, keyMaterial, static_cast<std::uint32_t>(keyLen / 4));
    }

    // Columns Nk .. 7 are never read by expandKey; zeroing them costs nothing.
    KeyMatrix matrix = {};
    const std::int32_t keyBytes = keyLen / 8;
    for (std::int32_t i = 0; i < keyBytes; ++i) {
        if (!detail::decodeHexPair(&key->keyMaterial[2 * i], matrix[i % 4][i / 4])) {
            return ERR_KEY_MATERIAL;
        }
    }

    // A block length expandKey refuses leaves the schedule as it was; the
    // block operations test the lengths themselves.
    expandKey(matrix, key->keyLen, key->blockLen, key->keySchedule);
    return RESULT_OK;
}

std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char* IV) {
    if (cipher == nullptr) return ERR_CIPHER_STATE;
    if (mode != MODE_ECB && mode != MODE_CBC && mode != MODE_RESERVED) return ERR_CIPHER_MODE;
    cipher->mode = mode;
    if (IV == nullptr) return RESULT_OK;

    const std::int32_t wanted = cipher->blockLen / 8;
    const std::int32_t count = wanted < MaxBlockBytes ? wanted : MaxBlockBytes;
    for (std::int32_t i = 0; i < count; ++i) {
        // Each byte lands as soon as it is decoded: a bad pair leaves the bytes
        // before it replaced.
        if (!detail::decodeHexPair(&IV[2 * i], cipher->IV[i])) return ERR_CIPHER_INSTANCE;
    }
    return RESULT_OK;
}

char* copyKeyText(char* dst, const char* src, std::uint32_t maxLen) {
    std::uint32_t length = 0;
    while (length < maxLen && src[length] != '\0') ++length;
    for (std::uint32_t k = 0; k < length; ++k) dst[k] = src[k];
    dst[length] = '\0';
    return dst;
}

}  // namespace rijndael
