/*
 * Answers the four cipher calls from one plan and one set of counts, both held in variables shared
 * by the whole file. A call does its work first, then raises the count of its kind and lets
 * planned choose between the success value and the planned result. cipherInit leaves the mode and
 * IV in the instance, where the block calls read them. Calling reset before a run starts the
 * numbering again from 1.
 */
#include "fake_cipher.h"

#include "cipher_api/cipher_api.h"

namespace rijndael {
namespace fake {
namespace {

Plan currentPlan;
Counts currentCounts;

// The result planned for call number `count` of kind `call`, or `ok`.
std::int32_t planned(Call call, long count, std::int32_t ok) {
    // With failing MakeKey and failAt 3, calls 1 and 2 succeed, the third returns the planned
    // result and the fourth succeeds again. Counts start at 1, so a failAt of 0 matches no call.
    return currentPlan.failing == call && currentPlan.failAt == count ? currentPlan.result : ok;
}

bool upperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

void reset(const Plan& plan) {
    currentPlan = plan;
    currentCounts = Counts{};
}

const Counts& counts() { return currentCounts; }

}  // namespace fake

std::int32_t makeKey(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen, const char*) {
    key->direction = direction;
    key->keyLen = keyLen;
    return fake::planned(fake::Call::MakeKey, ++fake::currentCounts.makeKey, RESULT_OK);
}

std::int32_t cipherInit(CipherInstance* cipher, std::uint8_t mode, const char* IV) {
    cipher->mode = mode;
    if (IV != nullptr) {
        // blockLen must be set before this call: 128 bits mean 32 digits, with the NUL expected at
        // index 32.
        const int digits = cipher->blockLen / 4;
        bool wellFormed = IV[digits] == '\0';
        for (int k = 0; k < digits && wellFormed; ++k) {
            wellFormed = fake::upperHexDigit(IV[k]);
        }
        if (!wellFormed) ++fake::currentCounts.badIvTexts;
        for (int k = 0; k < cipher->blockLen / 8; ++k) {
            const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
            // The text "3F" becomes 3 << 4 | 15, which is 0x3F.
            cipher->IV[k] = static_cast<std::uint8_t>(digit(IV[2 * k]) << 4 | digit(IV[2 * k + 1]));
        }
    }
    return fake::planned(fake::Call::CipherInit, ++fake::currentCounts.cipherInit, RESULT_OK);
}

namespace {

// Handles a single block and leaves the IV as it is, so chaining is up to the caller. In CBC,
// input 0x0F with IV byte 0xF0 gives 0xFF, and adding one wraps to 0x00.
void addOne(const CipherInstance* cipher, const std::uint8_t* input, std::uint8_t* out) {
    for (int k = 0; k < cipher->blockLen / 8; ++k) {
        const std::uint8_t chained = cipher->mode == MODE_CBC ? input[k] ^ cipher->IV[k] : input[k];
        out[k] = static_cast<std::uint8_t>(chained + 1);
    }
}

}  // namespace

std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance*, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    addOne(cipher, input, outBuffer);
    // Success is reported as the input length, and the output has been written even when the
    // planned failure is returned.
    return fake::planned(fake::Call::BlockEncrypt, ++fake::currentCounts.blockEncrypt, inputLen);
}

std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance*, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    addOne(cipher, input, outBuffer);
    return fake::planned(fake::Call::BlockDecrypt, ++fake::currentCounts.blockDecrypt, inputLen);
}

}  // namespace rijndael
