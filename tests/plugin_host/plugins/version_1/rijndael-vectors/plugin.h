/*
 * <rijndael-vectors/plugin.h>: how a Rijndael implementation is put behind
 * `rijndael-vectors test PLUGIN.so` and `rijndael-vectors --cipher PLUGIN.so`.
 *
 * A plug-in is a shared library that exports one object, a const
 * rv_plugin called rijndael_vectors_plugin (RV_PLUGIN_SYMBOL). It names
 * the version of this header it was written against, the key/block pairs
 * it supports, and one of two kinds of implementation:
 *
 *   RV_KIND_CIPHER_INTERFACE  the byte-oriented cipher interface: key and
 *       cipher instances owned by the caller, makeKey, cipherInit,
 *       blockEncrypt, blockDecrypt and (optionally) blockRounds, with the
 *       result codes below. The program never assumes an instance layout:
 *       it allocates key_size / cipher_size bytes with the alignment given,
 *       zeroed, and sets the block length through the two setters before
 *       makeKey and cipherInit. <rijndael-vectors/plugin_adapter.h> makes
 *       such an implementation a plug-in with one macro.
 *
 *   RV_KIND_BLOCK_FUNCTION  set a key, encrypt one block, decrypt one block,
 *       and optionally the state after a number of rounds. The program does
 *       the ECB and CBC chaining itself. For implementations with another
 *       API, most libraries among them.
 *
 * Pairs that are not declared are reported as not tested; a plug-in that
 * declares none is refused. The program loads a plug-in only in child
 * processes of its own, so a crash or a hang ends only the child. Every
 * call comes from one thread of such a child at a time.
 *
 * Plain C99; usable from C++ and from any language that can export a C
 * object.
 */
#ifndef RIJNDAEL_VECTORS_PLUGIN_H
#define RIJNDAEL_VECTORS_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this header; a descriptor of another version is refused. */
#define RV_PLUGIN_VERSION 1u

/* The one name a plug-in exports. */
#define RV_PLUGIN_SYMBOL rijndael_vectors_plugin
#define RV_PLUGIN_SYMBOL_NAME "rijndael_vectors_plugin"

#if defined(__GNUC__) || defined(__clang__)
#define RV_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define RV_PLUGIN_EXPORT
#endif

/* ---- Key/block pairs --------------------------------------------------- */

/* The bit of a pair: bit 3 * k + b for key length 128, 192, 256 (k = 0, 1,
 * 2) and block length 128, 192, 256 (b = 0, 1, 2). */
#define RV_PAIR(key_bits, block_bits) \
    (1u << (3u * ((unsigned)(key_bits) / 64u - 2u) + ((unsigned)(block_bits) / 64u - 2u)))
#define RV_PAIRS_128_BIT_BLOCKS (RV_PAIR(128, 128) | RV_PAIR(192, 128) | RV_PAIR(256, 128))
#define RV_ALL_PAIRS 0x1ffu

/* The limits of an instance or context. */
#define RV_MAX_INSTANCE_SIZE 16384u
#define RV_MAX_INSTANCE_ALIGNMENT 64u

/* ---- The cipher interface ---------------------------------------------- */

#define RV_DIR_ENCRYPT 0
#define RV_DIR_DECRYPT 1

#define RV_MODE_ECB 1
#define RV_MODE_CBC 2
#define RV_MODE_RESERVED 3 /* accepted by cipherInit, refused by the block operations */

#define RV_RESULT_OK 1
#define RV_ERR_KEY_DIRECTION (-1)
#define RV_ERR_KEY_MATERIAL (-2)
#define RV_ERR_KEY_INSTANCE (-3)
#define RV_ERR_CIPHER_MODE (-4)
#define RV_ERR_CIPHER_STATE (-5)
#define RV_ERR_CIPHER_INSTANCE (-7)

typedef struct rv_cipher_interface {
    size_t key_size;      /* bytes of a key instance: 1 .. RV_MAX_INSTANCE_SIZE */
    size_t key_alignment; /* a power of two up to RV_MAX_INSTANCE_ALIGNMENT */
    size_t cipher_size;   /* the same for a cipher instance */
    size_t cipher_alignment;

    /* Store the block length (bits) in an instance, as the caller of the
     * interface does before makeKey and before cipherInit. */
    void (*set_key_block_length)(void* key, int32_t block_bits);
    void (*set_cipher_block_length)(void* cipher, int32_t block_bits);

    /* makeKey: the key from key_bits / 4 hexadecimal digits. RV_RESULT_OK
     * or an RV_ERR_ code. */
    int32_t (*make_key)(void* key, uint8_t direction, int32_t key_bits, const char* key_material);
    /* cipherInit: the mode and, unless iv is NULL, block_bits / 4
     * hexadecimal digits of the IV. RV_RESULT_OK or an RV_ERR_ code. */
    int32_t (*cipher_init)(void* cipher, uint8_t mode, const char* iv);
    /* blockEncrypt, blockDecrypt: input_bits / block length whole blocks,
     * ECB or CBC; the bits processed, or an RV_ERR_ code. input and output
     * may be the same buffer. */
    int32_t (*block_encrypt)(const void* cipher, const void* key, const uint8_t* input, int32_t input_bits,
                             uint8_t* output);
    int32_t (*block_decrypt)(const void* cipher, const void* key, const uint8_t* input, int32_t input_bits,
                             uint8_t* output);
    /* blockRounds, or NULL: the first block of input after `rounds` rounds.
     * With an encryption key, the encryption up to that round; with a
     * decryption key and a ciphertext, the decryption down to the state
     * after that round of encryption. RV_RESULT_OK or an RV_ERR_ code.
     * Without it, the intermediate values are not tested. */
    int32_t (*block_rounds)(const void* cipher, const void* key, const uint8_t* input, int32_t input_bits,
                            uint8_t* output, int32_t rounds);
} rv_cipher_interface;

/* ---- The block function ------------------------------------------------ */

typedef struct rv_block_function {
    size_t context_size;      /* bytes of a key context: 1 .. RV_MAX_INSTANCE_SIZE */
    size_t context_alignment; /* a power of two up to RV_MAX_INSTANCE_ALIGNMENT */

    /* Sets up a zeroed or used context for both directions from key_bits / 8
     * key bytes, for blocks of block_bits. 0 on success; anything else means
     * the key cannot be used. */
    int (*set_key)(void* context, const uint8_t* key, int32_t key_bits, int32_t block_bits);
    /* One block of block_bits / 8 bytes; in and out may be the same. */
    void (*encrypt_block)(const void* context, const uint8_t* in, uint8_t* out);
    void (*decrypt_block)(const void* context, const uint8_t* in, uint8_t* out);
    /* Or NULL (both or neither): the meaning of the interface's
     * block_rounds. encrypt_rounds gives the state of the encryption of `in`
     * after `rounds` rounds (0: after the first round key only);
     * decrypt_rounds decrypts the ciphertext `in` down to the state after
     * `rounds` rounds of encryption (0: the plaintext). */
    void (*encrypt_rounds)(const void* context, const uint8_t* in, uint8_t* out, int32_t rounds);
    void (*decrypt_rounds)(const void* context, const uint8_t* in, uint8_t* out, int32_t rounds);
} rv_block_function;

/* ---- The descriptor ---------------------------------------------------- */

#define RV_KIND_CIPHER_INTERFACE 1u
#define RV_KIND_BLOCK_FUNCTION 2u

typedef struct rv_plugin {
    uint32_t version;                            /* RV_PLUGIN_VERSION */
    uint32_t kind;                               /* RV_KIND_CIPHER_INTERFACE or RV_KIND_BLOCK_FUNCTION */
    const char* name;                            /* shown in the results: "my-aes 2.1" */
    uint32_t pairs;                              /* RV_PAIR bits of the supported pairs, at least one */
    const rv_cipher_interface* cipher_interface; /* the kind's table; the other NULL */
    const rv_block_function* block_function;
} rv_plugin;

/* What a plug-in defines (as const rv_plugin RV_PLUGIN_SYMBOL = {...}). */
RV_PLUGIN_EXPORT extern const rv_plugin RV_PLUGIN_SYMBOL;

#ifdef __cplusplus
}
#endif

#endif /* RIJNDAEL_VECTORS_PLUGIN_H */
