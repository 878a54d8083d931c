/*
 * <rijndael-vectors/plugin_adapter.h>: an implementation of the cipher
 * interface becomes a plug-in by one short file that includes its own header
 * and this one and names its types and functions:
 *
 *     #include "my_rijndael.h"
 *     #include <rijndael-vectors/plugin_adapter.h>
 *
 *     RV_CIPHER_INTERFACE_PLUGIN("my-rijndael 1.0", RV_ALL_PAIRS,
 *                                keyInstance, blockLen, cipherInstance, blockLen,
 *                                makeKey, cipherInit, blockEncrypt, blockDecrypt,
 *                                cipherUpdateRounds)
 *
 * The arguments: the name shown in the results, the pairs supported, the key
 * instance type and the member that holds its block length, the same for the
 * cipher instance, then the five functions. Without a round function, use
 * RV_CIPHER_INTERFACE_PLUGIN_WITHOUT_ROUNDS and leave the last one out.
 *
 * The instances are plain structs: the program zeroes them and never copies
 * them, and there is nothing to release (release_key and release_cipher
 * stay NULL). An implementation whose instances hold memory of their own
 * fills in an rv_cipher_interface by hand instead (<rijndael-vectors/plugin.h>).
 *
 * The functions may take their usual argument types (BYTE direction, int
 * lengths, char* key text, BYTE* buffers, const or not): each is called
 * through a small wrapper that converts. Compile the file as C or C++ with
 * the implementation into a shared library (-shared -fPIC), ideally with
 * -fvisibility=hidden, so that the descriptor is all it exports.
 */
#ifndef RIJNDAEL_VECTORS_PLUGIN_ADAPTER_H
#define RIJNDAEL_VECTORS_PLUGIN_ADAPTER_H

#include <rijndael-vectors/plugin.h>

#ifdef __cplusplus
#define RV_ADAPTER_ALIGNOF(type) alignof(type)
#define RV_ADAPTER_EXTERN_C extern "C"
#else
#define RV_ADAPTER_ALIGNOF(type) _Alignof(type)
#define RV_ADAPTER_EXTERN_C
#endif

#define RV_ADAPTER_COMMON_(Key, keyBlockLen, Cipher, cipherBlockLen, makeKeyFn, cipherInitFn, encryptFn, \
                           decryptFn)                                                                    \
    static void rv_adapter_set_key_block_length(void* key, int32_t block_bits) {                         \
        ((Key*)key)->keyBlockLen = block_bits;                                                           \
    }                                                                                                    \
    static void rv_adapter_set_cipher_block_length(void* cipher, int32_t block_bits) {                   \
        ((Cipher*)cipher)->cipherBlockLen = block_bits;                                                  \
    }                                                                                                    \
    static int32_t rv_adapter_make_key(void* key, uint8_t direction, int32_t key_bits,                   \
                                       const char* key_material) {                                       \
        return (int32_t)makeKeyFn((Key*)key, direction, key_bits, (char*)key_material);                  \
    }                                                                                                    \
    static int32_t rv_adapter_cipher_init(void* cipher, uint8_t mode, const char* iv) {                  \
        return (int32_t)cipherInitFn((Cipher*)cipher, mode, (char*)iv);                                  \
    }                                                                                                    \
    static int32_t rv_adapter_block_encrypt(const void* cipher, const void* key, const uint8_t* input,   \
                                            int32_t input_bits, uint8_t* output) {                       \
        return (int32_t)encryptFn((Cipher*)cipher, (Key*)key, (uint8_t*)input, input_bits, output);      \
    }                                                                                                    \
    static int32_t rv_adapter_block_decrypt(const void* cipher, const void* key, const uint8_t* input,   \
                                            int32_t input_bits, uint8_t* output) {                       \
        return (int32_t)decryptFn((Cipher*)cipher, (Key*)key, (uint8_t*)input, input_bits, output);      \
    }

#define RV_ADAPTER_DESCRIPTOR_(name, pairs, Key, Cipher, roundsFn)                                     \
    static const rv_cipher_interface rv_adapter_interface = {sizeof(rv_cipher_interface),              \
                                                             sizeof(Key),                              \
                                                             RV_ADAPTER_ALIGNOF(Key),                  \
                                                             sizeof(Cipher),                           \
                                                             RV_ADAPTER_ALIGNOF(Cipher),               \
                                                             rv_adapter_set_key_block_length,          \
                                                             rv_adapter_set_cipher_block_length,       \
                                                             rv_adapter_make_key,                      \
                                                             rv_adapter_cipher_init,                   \
                                                             rv_adapter_block_encrypt,                 \
                                                             rv_adapter_block_decrypt,                 \
                                                             roundsFn,                                 \
                                                             NULL,                                     \
                                                             NULL,                                     \
                                                             NULL};                                    \
    RV_ADAPTER_EXTERN_C RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL = {RV_PLUGIN_VERSION,        \
                                                                             sizeof(rv_plugin),        \
                                                                             RV_KIND_CIPHER_INTERFACE, \
                                                                             pairs,                    \
                                                                             name,                     \
                                                                             &rv_adapter_interface,    \
                                                                             NULL};

#define RV_CIPHER_INTERFACE_PLUGIN(name, pairs, Key, keyBlockLen, Cipher, cipherBlockLen, makeKeyFn,       \
                                   cipherInitFn, encryptFn, decryptFn, roundsFn)                           \
    RV_ADAPTER_COMMON_(Key, keyBlockLen, Cipher, cipherBlockLen, makeKeyFn, cipherInitFn, encryptFn,       \
                       decryptFn)                                                                          \
    static int32_t rv_adapter_block_rounds(const void* cipher, const void* key, const uint8_t* input,      \
                                           int32_t input_bits, uint8_t* output, int32_t rounds) {          \
        return (int32_t)roundsFn((Cipher*)cipher, (Key*)key, (uint8_t*)input, input_bits, output, rounds); \
    }                                                                                                      \
    RV_ADAPTER_DESCRIPTOR_(name, pairs, Key, Cipher, rv_adapter_block_rounds)

#define RV_CIPHER_INTERFACE_PLUGIN_WITHOUT_ROUNDS(name, pairs, Key, keyBlockLen, Cipher, cipherBlockLen, \
                                                  makeKeyFn, cipherInitFn, encryptFn, decryptFn)         \
    RV_ADAPTER_COMMON_(Key, keyBlockLen, Cipher, cipherBlockLen, makeKeyFn, cipherInitFn, encryptFn,     \
                       decryptFn)                                                                        \
    RV_ADAPTER_DESCRIPTOR_(name, pairs, Key, Cipher, NULL)

#endif /* RIJNDAEL_VECTORS_PLUGIN_ADAPTER_H */
