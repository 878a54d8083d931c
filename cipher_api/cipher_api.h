// The byte-oriented cipher interface: key and cipher instances owned by the
// caller, set up from hexadecimal text, and ECB/CBC processing of whole blocks
// plus round-limited processing of one block. Every operation reports through
// the result codes below and keeps nothing between calls.
#pragma once

#include <cstdint>

#include "cipher_core/tables.h"

namespace rijndael {

inline constexpr std::uint8_t DIR_ENCRYPT = 0;
inline constexpr std::uint8_t DIR_DECRYPT = 1;

inline constexpr std::uint8_t MODE_ECB = 1;
inline constexpr std::uint8_t MODE_CBC = 2;
inline constexpr std::uint8_t MODE_RESERVED = 3;  // accepted by cipherInit, refused by the block operations

inline constexpr std::int32_t RESULT_OK = 1;
inline constexpr std::int32_t ERR_KEY_DIRECTION = -1;
inline constexpr std::int32_t ERR_KEY_MATERIAL = -2;
inline constexpr std::int32_t ERR_KEY_INSTANCE = -3;
inline constexpr std::int32_t ERR_CIPHER_MODE = -4;
inline constexpr std::int32_t ERR_CIPHER_STATE = -5;
// There is no -6.
inline constexpr std::int32_t ERR_CIPHER_INSTANCE = -7;

inline constexpr int MaxKeyTextLength = 64;  // hexadecimal digits of a 256-bit key

// A value-initialised instance (`KeyInstance key{};`) starts with an empty
// keyMaterial text.
struct KeyInstance {
    std::uint8_t direction = 0;
    std::int32_t keyLen = 0;
    char keyMaterial[MaxKeyTextLength + 1] = {};  // keyLen / 4 digits and a NUL
    std::int32_t blockLen = 0;                    // set by the caller before makeKey
    KeySchedule keySchedule = {};
};

struct CipherInstance {
    std::uint8_t mode = 0;
    // Room for the largest block, so that CBC works for 192- and 256-bit blocks.
    std::uint8_t IV[MaxBlockColumns * 4] = {};
    std::int32_t blockLen = 0;  // set by the caller before cipherInit
};

// Operations (contracts to be completed with each result code and what the
// instance holds after a failure).
std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen,
                     const char* keyMaterial);
std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char* IV);
char* copyKeyText(char* dst, const char* src, std::uint32_t maxLen);

std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance* key,
                          const std::uint8_t* input, std::int32_t inputLen,
                          std::uint8_t* outBuffer);
std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance* key,
                          const std::uint8_t* input, std::int32_t inputLen,
                          std::uint8_t* outBuffer);
std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance* key,
                         const std::uint8_t* input, std::int32_t inputLen,
                         std::uint8_t* outBuffer, std::int32_t rounds);

}  // namespace rijndael
