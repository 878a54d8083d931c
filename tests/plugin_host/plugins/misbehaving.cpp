// The project's cipher as a plug-in that misbehaves as one macro says
// (tests/plugin_host/CMakeLists.txt builds each): the children's crashes,
// hangs and exits that the program must survive and place.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "cipher_api/cipher_api.h"

#include <rijndael-vectors/plugin_adapter.h>

namespace {

using namespace rijndael;

std::int32_t makeKeyOrCrash(KeyInstance* key, std::uint8_t direction, std::int32_t keyLen,
                            const char* keyMaterial) {
#ifdef CRASH_FOR_192_BIT_KEYS
    if (keyLen == 192) std::raise(SIGSEGV);
#endif
#ifdef ABORT_FOR_256_BIT_KEYS
    if (keyLen == 256) std::abort();
#endif
#ifdef EXIT_FOR_256_BIT_KEYS
    if (keyLen == 256) std::exit(3);
#endif
#ifdef KEY_MATERIAL_FOR_A_BAD_DIRECTION
    // The direction looked at after the key text: another code than due.
    if (direction != DIR_ENCRYPT && direction != DIR_DECRYPT) return ERR_KEY_MATERIAL;
#endif
    return makeKey(key, direction, keyLen, keyMaterial);
}

std::int32_t encryptOrMiscount(const CipherInstance* cipher, const KeyInstance* key,
                               const std::uint8_t* input, std::int32_t inputLen, std::uint8_t* outBuffer) {
    const std::int32_t result = blockEncrypt(cipher, key, input, inputLen, outBuffer);
#ifdef BYTES_NOT_BITS_FOR_192_BIT_KEYS
    // The right blocks, but the count in bytes: a wrong result code on a valid call.
    if (key->keyLen == 192 && result > 0) return result / 8;
#endif
    return result;
}

std::int32_t decryptOrHang(const CipherInstance* cipher, const KeyInstance* key, const std::uint8_t* input,
                           std::int32_t inputLen, std::uint8_t* outBuffer) {
#ifdef HANG_WHEN_DECRYPTING
    for (volatile bool forever = true; forever;) {
    }
#endif
#ifdef CBC_DECRYPTION_CHAINS_THE_WRONG_BLOCK
    // Each block XORed with its own ciphertext instead of the one before it.
    if (cipher->mode == MODE_CBC) {
        CipherInstance ecb = *cipher;
        ecb.mode = MODE_ECB;
        const std::int32_t result = blockDecrypt(&ecb, key, input, inputLen, outBuffer);
        const int bytes = cipher->blockLen / 8;
        for (int k = 0; result > 0 && k < result / 8; ++k) {
            outBuffer[k] = static_cast<std::uint8_t>(outBuffer[k] ^ input[k % bytes + (k / bytes) * bytes]);
        }
        return result;
    }
#endif
    return blockDecrypt(cipher, key, input, inputLen, outBuffer);
}

#ifdef ABORT_AT_LOAD
const bool loaded = [] {
    std::abort();
    return true;
}();
#endif

}  // namespace

RV_CIPHER_INTERFACE_PLUGIN("misbehaving", RV_ALL_PAIRS, KeyInstance, blockLen, CipherInstance, blockLen,
                           makeKeyOrCrash, cipherInit, encryptOrMiscount, decryptOrHang, blockRounds)
