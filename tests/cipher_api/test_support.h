// Helpers shared by the cipher interface tests: bytes as hexadecimal strings,
// so that a failed comparison shows both values, and whole instances as text,
// so that "unchanged" is one comparison that names the field that moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"

namespace rijndael::test {

inline std::string toHex(const std::uint8_t* bytes, std::size_t count) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t k = 0; k < count; ++k) {
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 0x0f];
    }
    return text;
}

inline std::string toHex(const std::vector<std::uint8_t>& bytes) {
    return toHex(bytes.data(), bytes.size());
}

// Test data only: the text is an even number of valid digits.
inline std::vector<std::uint8_t> fromHex(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        ADD_FAILURE() << "bad test data digit '" << c << "'";
        return 0;
    };
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
        bytes.push_back(static_cast<std::uint8_t>(value(text[k]) << 4 | value(text[k + 1])));
    }
    return bytes;
}

inline std::string scheduleHex(const KeySchedule& schedule) {
    return toHex(&schedule[0][0][0], sizeof(KeySchedule));
}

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

inline CipherInstance readyCipher(std::uint8_t mode, std::int32_t blockLen,
                                  const char* ivText = nullptr) {
    CipherInstance cipher{};
    cipher.blockLen = blockLen;
    EXPECT_EQ(cipherInit(&cipher, mode, ivText), RESULT_OK);
    return cipher;
}

}  // namespace rijndael::test
