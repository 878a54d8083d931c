/*
 * Implements the cipher calls with a byte-wise XOR and makes one selected call go wrong. reset
 * stores the plan and clears the per-kind counts, which live in file-level variables and carry on
 * until the next reset. The key setup, mode setup, encryption and decryption calls each raise
 * their count and ask failsNow whether this is the planned one; blockRounds does neither.
 */
#include "tests/driver/stand_in_cipher.h"

#include "cipher_api/cipher_api.h"

namespace rijndael {

namespace {

stand_in::Plan plan;
long makeKeyCalls = 0;
long cipherInitCalls = 0;
long encryptCalls = 0;
long decryptCalls = 0;

// Equality makes the fault happen once: with failAt 2, calls 1 and 3 succeed. Counts start at 1,
// so failAt 0 matches nothing.
bool failsNow(stand_in::Call call, long count) { return plan.failing == call && plan.failAt == count; }

// The length comes from blockLen, which cipherInit here does not set, so the caller must have set
// it.
void xorBlock(const CipherInstance* cipher, const std::uint8_t* input, std::uint8_t* out, std::uint8_t extra) {
    for (int k = 0; k < cipher->blockLen / 8; ++k) out[k] = static_cast<std::uint8_t>(input[k] ^ 0x5A ^ extra);
}

}  // namespace

void stand_in::reset(const Plan& newPlan) {
    plan = newPlan;
    makeKeyCalls = cipherInitCalls = encryptCalls = decryptCalls = 0;
}

std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char* keyMaterial) {
    // A planned failure returns before the key is touched.
    if (failsNow(stand_in::Call::MakeKey, ++makeKeyCalls)) return plan.result;
    key->direction = direction;
    key->keyLen = keyLen;
    copyKeyText(key->keyMaterial, keyMaterial, static_cast<std::uint32_t>(keyLen / 4));
    return RESULT_OK;
}

std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char*) {
    if (failsNow(stand_in::Call::CipherInit, ++cipherInitCalls)) return plan.result;
    cipher->mode = mode;
    return RESULT_OK;
}

// dst needs maxLen + 1 bytes, as the NUL comes on top.
char* copyKeyText(char* dst, const char* src, std::uint32_t maxLen) {
    std::uint32_t n = 0;
    for (; n < maxLen && src[n] != '\0'; ++n) dst[n] = src[n];
    dst[n] = '\0';
    return dst;
}

std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance*, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    if (failsNow(stand_in::Call::BlockEncrypt, ++encryptCalls)) return plan.result;
    xorBlock(cipher, input, outBuffer, 0);
    return inputLen;
}

std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance*, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    // The planned fault flips the lowest bit of each byte but still reports success, so only
    // comparing the block reveals it.
    xorBlock(cipher, input, outBuffer, failsNow(stand_in::Call::WrongDecryption, ++decryptCalls) ? 0x01 : 0x00);
    return inputLen;
}

std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance*, const std::uint8_t* input,
                         std::int32_t, std::uint8_t* outBuffer, std::int32_t) {
    xorBlock(cipher, input, outBuffer, 0);
    return RESULT_OK;
}

}  // namespace rijndael
