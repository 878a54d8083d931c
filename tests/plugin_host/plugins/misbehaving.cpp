// The project's cipher as a plug-in that misbehaves as one macro says
// (tests/plugin_host/CMakeLists.txt builds each): the children's crashes,
// hangs and exits that the program must survive and place.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cipher_api/cipher_api.h"

#include <rijndael-vectors/plugin_adapter.h>

namespace {

using namespace rijndael;

#ifdef WRONG_AFTER_ANOTHER_KEY_LENGTH
bool mixedLengths = false;
#endif
#ifdef EXIT_86_AFTER_WORK
bool keyMade = false;
#endif
#ifdef EXIT_1_IN_MONTE_CARLO
int callsWithOneKey = 0;
#endif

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
#ifdef EXIT_STATUS_FOR_256_BIT_KEYS
    if (keyLen == 256) std::exit(EXIT_STATUS_FOR_256_BIT_KEYS);
#endif
#ifdef ALLOCATE_WITHOUT_END
    // Every page touched, so that it is resident.
    for (std::vector<char*> kept;;) {
        kept.push_back(static_cast<char*>(std::malloc(1 << 20)));
        if (kept.back() != nullptr) std::memset(kept.back(), 1, 1 << 20);
    }
#endif
#ifdef WRONG_AFTER_ANOTHER_KEY_LENGTH
    // A table set up for the first key length and kept: right for every key
    // of that length, wrong for the next length and all keys after it.
    static std::int32_t firstKeyLen = 0;
    if (firstKeyLen == 0) firstKeyLen = keyLen;
    if (keyLen != firstKeyLen) mixedLengths = true;
#endif
#ifdef FORK_AND_SPIN
    for (volatile bool forever = true; forever;) {
    }
#endif
#ifdef EXIT_86_AFTER_WORK
    keyMade = true;
#endif
#ifdef CHDIR_IN_FIRST_KEY
    // Into the directory the tests name, where nothing of the run may land,
    // once the run is under way.
    static bool moved = false;
    if (!moved) {
        moved = true;
        if (const char* elsewhere = std::getenv("RV_TEST_ELSEWHERE");
            elsewhere == nullptr || ::chdir(elsewhere) != 0)
            return ERR_KEY_INSTANCE;
    }
#endif
#ifdef EXIT_1_IN_MONTE_CARLO
    callsWithOneKey = 0;
#endif
#ifdef KEY_MATERIAL_FOR_A_BAD_DIRECTION
    // The direction looked at after the key text: another code than due.
    if (direction != DIR_ENCRYPT && direction != DIR_DECRYPT) return ERR_KEY_MATERIAL;
#endif
    return makeKey(key, direction, keyLen, keyMaterial);
}

std::int32_t encryptOrMiscount(const CipherInstance* cipher, const KeyInstance* key,
                               const std::uint8_t* input, std::int32_t inputLen, std::uint8_t* outBuffer) {
#ifdef CBC_ENCRYPTION_CHAINS_THE_PLAINTEXT
    // Block by block, each after the plaintext block before it instead of its
    // ciphertext: one-block messages (all the report sections have) are right.
    if (cipher->mode == MODE_CBC && inputLen >= 2 * cipher->blockLen) {
        const int bytes = cipher->blockLen / 8;
        const int blocks = inputLen / cipher->blockLen;
        std::uint8_t plaintext[16 * 32];
        if (blocks > 16) return blockEncrypt(cipher, key, input, inputLen, outBuffer);
        std::memcpy(plaintext, input, static_cast<std::size_t>(blocks * bytes));
        CipherInstance step = *cipher;
        for (int b = 0; b < blocks; ++b) {
            if (b > 0) std::memcpy(step.IV, plaintext + (b - 1) * bytes, static_cast<std::size_t>(bytes));
            blockEncrypt(&step, key, plaintext + b * bytes, cipher->blockLen, outBuffer + b * bytes);
        }
        return blocks * cipher->blockLen;
    }
#endif
#ifdef EXIT_1_IN_MONTE_CARLO
    // No known-answer section uses one key for a thousand blocks; a Monte
    // Carlo record uses it for ten thousand.
    if (++callsWithOneKey > 1000) std::exit(1);
#endif
    const std::int32_t result = blockEncrypt(cipher, key, input, inputLen, outBuffer);
#ifdef WRONG_AFTER_ANOTHER_KEY_LENGTH
    if (mixedLengths && result > 0) outBuffer[0] ^= 0x01;
#endif
#ifdef WRITES_PAST_ITS_OUTPUT
    // The right blocks, then 8 bytes more: room the caller never gave.
    if (result > 0) std::memset(outBuffer + result / 8, 0, 8);
#endif
#ifdef MISALIGNED_BUFFERS_WRONG
    // A word-wise copy-out that drops the last byte of each block when the
    // output is not at a multiple of 4.
    if (result > 0 && reinterpret_cast<std::uintptr_t>(outBuffer) % 4 != 0) {
        for (int k = cipher->blockLen / 8 - 1; k < result / 8; k += cipher->blockLen / 8) outBuffer[k] = 0;
    }
#endif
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

std::int32_t initOrAbort(CipherInstance* cipher, std::uint8_t mode, const char* IV) {
#ifdef ABORT_IN_A_CONFORMANCE_CALL
    if (mode == 4) std::abort();
#endif
    return cipherInit(cipher, mode, IV);
}

#ifdef ABORT_AT_LOAD
const bool loaded = [] {
    std::abort();
    return true;
}();
#endif

#ifdef LOOP_AT_LOAD
const bool loaded = [] {
    for (volatile bool forever = true; forever;) {
    }
    return true;
}();
#endif

#ifdef CHDIR_AT_LOAD
// Into the directory the tests name, where nothing of the run may land.
const bool loaded = [] {
    const char* elsewhere = std::getenv("RV_TEST_ELSEWHERE");
    return elsewhere != nullptr && ::chdir(elsewhere) == 0;
}();
#endif

#ifdef PRINT_TO_STDOUT
// Through standard output's stream and its descriptor both.
const bool loaded = [] {
    std::printf("a plug-in's own line on standard output\n");
    std::fflush(stdout);
    return ::write(STDOUT_FILENO, "and one on descriptor 1\n", 24) == 24;
}();
#endif

#ifdef FORK_AND_SPIN
// A grandchild that spins for ever, its id and the child's added to the
// file the tests name; the child itself then hangs in its first makeKey.
const bool loaded = [] {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (volatile bool forever = true; forever;) {
        }
    }
    if (const char* file = std::getenv("RV_TEST_PID_FILE"); file != nullptr && pid > 0) {
        if (std::FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "%d %d\n", static_cast<int>(::getpid()), static_cast<int>(pid));
            std::fclose(out);
        }
    }
    return true;
}();
#endif

#ifdef EXIT_86_AFTER_WORK
// Once a key was made, the process ends with a status of the plug-in's own.
const bool loaded = [] {
    return std::atexit([] {
               if (keyMade) ::_exit(86);
           }) == 0;
}();
#endif

#ifndef PLUGIN_NAME
#define PLUGIN_NAME "misbehaving"
#endif
#ifndef PLUGIN_PAIRS
#define PLUGIN_PAIRS RV_ALL_PAIRS
#endif

}  // namespace

RV_CIPHER_INTERFACE_PLUGIN(PLUGIN_NAME, PLUGIN_PAIRS, KeyInstance, blockLen, CipherInstance, blockLen,
                           makeKeyOrCrash, initOrAbort, encryptOrMiscount, decryptOrHang, blockRounds)
