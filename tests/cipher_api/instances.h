// Helpers shared by the cipher interface tests: whole instances as text, so
// that "unchanged" is one comparison that names the field that moved, and
// instances set up in one call.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/support/bytes.h"
#include "tests/support/matrix_hex.h"

namespace rijndael::test {

// Every field, the whole keyMaterial array included (not just up to its NUL).
inline std::string describe(const KeyInstance& key) {
    return "direction=" + std::to_string(key.direction) + " keyLen=" + std::to_string(key.keyLen) +
           " blockLen=" + std::to_string(key.blockLen) + " keyMaterial=" +
           toHex(reinterpret_cast<const std::uint8_t*>(key.keyMaterial), sizeof(key.keyMaterial)) +
           " keySchedule=" + scheduleHex(key.keySchedule);
}

inline std::string describe(const CipherInstance& cipher) {
    return "mode=" + std::to_string(cipher.mode) + " IV=" + toHex(cipher.IV, sizeof(cipher.IV)) +
           " blockLen=" + std::to_string(cipher.blockLen);
}

// A key instance set up from `text`, failing the test if makeKey refuses.
inline KeyInstance readyKey(std::uint8_t direction, std::int32_t keyLen, std::int32_t blockLen,
                            const std::string& text) {
    KeyInstance key{};
    key.blockLen = blockLen;
    EXPECT_EQ(makeKey(&key, direction, keyLen, text.c_str()), RESULT_OK) << text;
    return key;
}

inline CipherInstance readyCipher(std::uint8_t mode, std::int32_t blockLen, const char* ivText = nullptr) {
    CipherInstance cipher{};
    cipher.blockLen = blockLen;
    EXPECT_EQ(cipherInit(&cipher, mode, ivText), RESULT_OK);
    return cipher;
}

}  // namespace rijndael::test
