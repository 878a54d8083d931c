// ECB and CBC over whole blocks, and the round-limited single block.
// Contracts in cipher_api.h.
//
// Every call works on one local State. Byte 4j + i of a block sits at row i,
// column j, so moving a block in or out is a transpose of Nb columns. The
// results of the state functions are not examined: the lengths they could
// refuse have been tested here before (blockRounds deliberately leaves the
// refusal to the core, which then leaves the State, and so the block, as it is).
#include <cstddef>

#include "cipher_api/cipher_api.h"
#include "cipher_core/cipher_core.h"

namespace rijndael {

namespace {

bool isKnownMode(std::uint8_t mode) {
    return mode == MODE_ECB || mode == MODE_CBC || mode == MODE_RESERVED;
}

void loadBlock(State& state, const std::uint8_t* block, int Nb) {
    for (int j = 0; j < Nb; ++j) {
        for (int i = 0; i < 4; ++i) state[i][j] = block[4 * j + i];
    }
}

void combineBlock(State& state, const std::uint8_t* block, int Nb) {
    for (int j = 0; j < Nb; ++j) {
        for (int i = 0; i < 4; ++i) state[i][j] ^= block[4 * j + i];
    }
}

void storeBlock(const State& state, std::uint8_t* block, int Nb) {
    for (int j = 0; j < Nb; ++j) {
        for (int i = 0; i < 4; ++i) block[4 * j + i] = state[i][j];
    }
}

// `mask` may be the same memory as `block`: each byte is read before it is written.
void storeCombinedBlock(const State& state, const std::uint8_t* mask, std::uint8_t* block, int Nb) {
    for (int j = 0; j < Nb; ++j) {
        for (int i = 0; i < 4; ++i) block[4 * j + i] = state[i][j] ^ mask[4 * j + i];
    }
}

// Block b starts at byte b * blockBytes; b is never negative here.
std::size_t offsetOf(std::int32_t b, std::int32_t blockBytes) {
    return static_cast<std::size_t>(b) * static_cast<std::size_t>(blockBytes);
}

}  // namespace

std::int32_t blockEncrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    if (key == nullptr) return ERR_KEY_MATERIAL;
    if (key->direction != DIR_ENCRYPT) return ERR_KEY_MATERIAL;
    if (!isSupportedLength(key->keyLen)) return ERR_KEY_MATERIAL;
    if (cipher == nullptr) return ERR_CIPHER_STATE;
    if (cipher->blockLen != key->blockLen) return ERR_CIPHER_STATE;
    if (!isKnownMode(cipher->mode)) return ERR_CIPHER_STATE;
    if (!isSupportedLength(cipher->blockLen)) return ERR_CIPHER_STATE;
    const std::int32_t blockLen = cipher->blockLen;
    const std::int32_t numBlocks = inputLen / blockLen;
    if (cipher->mode == MODE_RESERVED) return ERR_CIPHER_STATE;

    const int Nb = blockLen / 32;
    const std::int32_t blockBytes = blockLen / 8;
    State state = {};
    if (cipher->mode == MODE_ECB) {
        for (std::int32_t b = 0; b < numBlocks; ++b) {
            loadBlock(state, input + offsetOf(b, blockBytes), Nb);
            encryptState(state, key->keyLen, blockLen, key->keySchedule);
            storeBlock(state, outBuffer + offsetOf(b, blockBytes), Nb);
        }
    } else {
        // The State carries the chaining value from one block to the next, so
        // input block b is read completely before output block b is written.
        loadBlock(state, cipher->IV, Nb);
        for (std::int32_t b = 0; b < numBlocks; ++b) {
            combineBlock(state, input + offsetOf(b, blockBytes), Nb);
            encryptState(state, key->keyLen, blockLen, key->keySchedule);
            storeBlock(state, outBuffer + offsetOf(b, blockBytes), Nb);
        }
    }
    return numBlocks * blockLen;
}

std::int32_t blockDecrypt(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                          std::int32_t inputLen, std::uint8_t* outBuffer) {
    if (cipher == nullptr) return ERR_CIPHER_STATE;
    if (key == nullptr) return ERR_CIPHER_STATE;
    if (key->direction == DIR_ENCRYPT) return ERR_CIPHER_STATE;
    if (cipher->blockLen != key->blockLen) return ERR_CIPHER_STATE;
    if (key->direction != DIR_DECRYPT) return ERR_KEY_MATERIAL;
    if (!isSupportedLength(key->keyLen)) return ERR_KEY_MATERIAL;
    if (!isKnownMode(cipher->mode)) return ERR_CIPHER_STATE;
    if (!isSupportedLength(cipher->blockLen)) return ERR_CIPHER_STATE;
    const std::int32_t blockLen = cipher->blockLen;
    const std::int32_t numBlocks = inputLen / blockLen;
    if (cipher->mode == MODE_RESERVED) return ERR_CIPHER_STATE;

    const int Nb = blockLen / 32;
    const std::int32_t blockBytes = blockLen / 8;
    State state = {};
    if (cipher->mode == MODE_ECB) {
        for (std::int32_t b = 0; b < numBlocks; ++b) {
            loadBlock(state, input + offsetOf(b, blockBytes), Nb);
            decryptState(state, key->keyLen, blockLen, key->keySchedule);
            storeBlock(state, outBuffer + offsetOf(b, blockBytes), Nb);
        }
    } else {
        // From the last block down: output block b needs ciphertext block b - 1,
        // which in place is only overwritten afterwards, when b - 1 is decrypted.
        for (std::int32_t b = numBlocks - 1; b >= 1; --b) {
            loadBlock(state, input + offsetOf(b, blockBytes), Nb);
            decryptState(state, key->keyLen, blockLen, key->keySchedule);
            storeCombinedBlock(state, input + offsetOf(b - 1, blockBytes),
                               outBuffer + offsetOf(b, blockBytes), Nb);
        }
        if (numBlocks >= 1) {
            loadBlock(state, input, Nb);
            decryptState(state, key->keyLen, blockLen, key->keySchedule);
            storeCombinedBlock(state, cipher->IV, outBuffer, Nb);
        }
    }
    return numBlocks * blockLen;
}

std::int32_t blockRounds(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                         std::int32_t /*inputLen*/, std::uint8_t* outBuffer, std::int32_t rounds) {
    if (cipher == nullptr) return ERR_CIPHER_STATE;
    if (key == nullptr) return ERR_CIPHER_STATE;
    if (cipher->blockLen != key->blockLen) return ERR_CIPHER_STATE;
    if (cipher->blockLen > MaxBlockBytes * 8) return ERR_CIPHER_STATE;

    // Lengths the core refuses are not tested here: the block then comes back
    // unchanged, over the Nb columns this length gives (none when it is zero
    // or negative).
    const int Nb = cipher->blockLen / 32;
    State state = {};
    loadBlock(state, input, Nb);
    // `rounds` is this call's own copy: the core may lower it to Nr.
    if (key->direction == DIR_ENCRYPT) {
        encryptStateRounds(state, key->keyLen, cipher->blockLen, key->keySchedule, rounds);
    } else if (key->direction == DIR_DECRYPT) {
        decryptStateRounds(state, key->keyLen, cipher->blockLen, key->keySchedule, rounds);
    } else {
        return ERR_KEY_DIRECTION;
    }
    storeBlock(state, outBuffer, Nb);
    return RESULT_OK;
}

}  // namespace rijndael
