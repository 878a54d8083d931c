/*
 * <rijndael-vectors/plugin.h>: how a Rijndael implementation is put behind
 * `rijndael-vectors test PLUGIN.so` and `rijndael-vectors --cipher PLUGIN.so`.
 * This header is the whole contract between a plug-in and the program: what
 * each call is given, what it must return, and what the program promises.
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
 *       the ECB and CBC chaining itself, and its own key text, IV and result
 *       codes. For implementations with another API, most libraries among
 *       them.
 *
 * Pairs that are not declared are reported as not tested; a plug-in that
 * declares none is refused. The program loads a plug-in only in child
 * processes of its own, so a crash or a hang ends only the child. Every
 * call comes from one thread of such a child at a time.
 *
 * Versions. A descriptor, and each table, begins with its own size in bytes
 * (sizeof as the plug-in was built), and the program reads a field only
 * when it lies wholly within that size. Later versions of this header only
 * append optional fields at the end of a table, so a plug-in built against
 * this version keeps working; one built against a later version works with
 * this program, which ignores what it does not know. A descriptor of
 * version 1 (no sizes, no optional fields) is still read.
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

/* The version of this header. The program reads versions 1 and 2 and refuses
 * any other. */
#define RV_PLUGIN_VERSION 2u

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

/* ---- What the program promises every plug-in --------------------------
 *
 * Memory. An instance or context is key_size, cipher_size or context_size
 * bytes at the alignment declared, zeroed before it is first used. Bytes
 * past the declared size are the program's: `test` puts guard bytes there,
 * and after every output, and a write past them is reported with the size
 * that was declared. An instance or context stays at one address for as
 * long as it is used: it is never copied or moved, so it may hold pointers
 * into itself or to memory of the plug-in's own. It may be reused: the
 * program may make more than one key in the same key instance or context,
 * and calls cipherInit again on the same cipher instance (the CBC Monte
 * Carlo sections once for each of 10,000 blocks). When the program is done
 * with an instance or context, it calls the table's release function
 * (release_key, release_cipher, destroy_context) once for it, if the table
 * gives one, however many keys it held; after that the memory is the
 * program's again. A plug-in that keeps library objects behind its
 * instances (an EVP context, a library handle) frees them there and leaks
 * nothing.
 *
 * Buffers. Input and output blocks need no alignment: `test` passes them at
 * odd addresses too. block_encrypt and block_decrypt, and encrypt_block and
 * decrypt_block, are called both with input and output the same buffer and
 * with two buffers that do not overlap, and must give the same bytes either
 * way; the round functions are called with two buffers.
 *
 * Lengths. `test` calls block_rounds, encrypt_rounds and decrypt_rounds with
 * every round from 0 to Nr (the number of rounds of the pair: 10, 12 or 14
 * for the longer of key and block of 128, 192 or 256 bits). */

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

/* The result codes `test` expects, call by call. A call whose result
 * differs from what is listed here is a conformance note (a failure with
 * --strict), quoting the line; the calls marked (null) are made with
 * --conformance-null only.
 *
 * make_key: RV_RESULT_OK for a valid key.
 * make_key: direction other than RV_DIR_ENCRYPT and RV_DIR_DECRYPT: RV_ERR_KEY_DIRECTION
 * make_key: key length other than 128, 192, 256: RV_ERR_KEY_MATERIAL
 * make_key: a key text with a character other than 0-9, a-f, A-F: RV_ERR_KEY_MATERIAL
 * make_key: (null) key instance: RV_ERR_KEY_INSTANCE
 * make_key: (null) key text: RV_ERR_KEY_MATERIAL
 * cipher_init: RV_RESULT_OK for RV_MODE_ECB, RV_MODE_CBC and RV_MODE_RESERVED
 * cipher_init: any other mode: RV_ERR_CIPHER_MODE
 * cipher_init: an IV text with a character that is no hexadecimal digit: RV_ERR_CIPHER_INSTANCE
 * cipher_init: (null) cipher instance: RV_ERR_CIPHER_STATE
 * block_encrypt: the bits processed, input_bits rounded down to whole blocks
 * block_encrypt: for an input shorter than a block, 0
 * block_decrypt: the bits processed, input_bits rounded down to whole blocks (a block and a part: 128)
 * block_encrypt: with a decryption key: RV_ERR_KEY_MATERIAL
 * block_encrypt: with a key instance never made (all zero): RV_ERR_KEY_MATERIAL
 * block_encrypt: in RV_MODE_RESERVED: RV_ERR_CIPHER_STATE
 * block_encrypt: with a cipher instance never initialised (mode 0): RV_ERR_CIPHER_STATE
 * block_encrypt: with key and cipher set to different block lengths: RV_ERR_CIPHER_STATE
 * block_encrypt: (null) cipher instance: RV_ERR_CIPHER_STATE
 * block_encrypt: (null) key instance: RV_ERR_KEY_MATERIAL
 * block_decrypt: with an encryption key: RV_ERR_CIPHER_STATE
 * block_decrypt: (null) cipher instance: RV_ERR_CIPHER_STATE
 * block_decrypt: otherwise as block_encrypt, with the instances looked at
 *     before the key material (block_encrypt looks at the key first).
 * block_rounds: RV_RESULT_OK.
 *
 * A part of a block at the end of the input is neither read nor written.
 * A call that fails leaves the output unwritten. The IV is given to
 * cipher_init as text; in CBC mode the program calls cipher_init before each
 * message, so block_encrypt and block_decrypt start from the IV every time
 * (the IV is not advanced by a call). */

typedef struct rv_cipher_interface {
    size_t size; /* sizeof(rv_cipher_interface) as the plug-in was built */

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
     * may be the same buffer, or two that do not overlap; either may be at
     * any address. The output holds the whole blocks of the input and no
     * more. */
    int32_t (*block_encrypt)(const void* cipher, const void* key, const uint8_t* input, int32_t input_bits,
                             uint8_t* output);
    int32_t (*block_decrypt)(const void* cipher, const void* key, const uint8_t* input, int32_t input_bits,
                             uint8_t* output);
    /* blockRounds, or NULL: the first block of input after `rounds` rounds
     * (0 to Nr). With an encryption key, the encryption up to that round (0:
     * after round key 0 only; Nr: the ciphertext); with a decryption key and
     * a ciphertext, the decryption down to the state after that round of
     * encryption (0: the plaintext). Writes one block of output.
     * RV_RESULT_OK or an RV_ERR_ code. Without it, the intermediate values
     * are not tested and `--cipher` writes no ecb_iv.txt. */
    int32_t (*block_rounds)(const void* cipher, const void* key, const uint8_t* input, int32_t input_bits,
                            uint8_t* output, int32_t rounds);

    /* ---- Optional, version 2 (NULL: not needed) ---- */
    /* Called once for each key instance and cipher instance the program set
     * up, when it is done with it, whatever it held. */
    void (*release_key)(void* key);
    void (*release_cipher)(void* cipher);
    /* The expanded key of a key instance made for encryption, for `test
     * --diagnose`: round keys 0 to Nr one after the other, each block_bits /
     * 8 bytes laid out as a block (byte 4c + r is row r of column c; word t
     * of the key schedule is round key t / Nb, column t % Nb), at most
     * out_size bytes written to out. Returns the bytes of the whole expanded
     * key (also when that is more than out_size), or a negative number when
     * it cannot tell. The key schedule is then compared word by word before
     * anything else. */
    int32_t (*round_keys)(const void* key, uint8_t* out, size_t out_size);
} rv_cipher_interface;

/* ---- The block function ------------------------------------------------ */

typedef struct rv_block_function {
    size_t size; /* sizeof(rv_block_function) as the plug-in was built */

    size_t context_size;      /* bytes of a key context: 1 .. RV_MAX_INSTANCE_SIZE */
    size_t context_alignment; /* a power of two up to RV_MAX_INSTANCE_ALIGNMENT */

    /* Sets up a context for both directions from key_bits / 8 key bytes,
     * for blocks of block_bits: a zeroed context, or one this function set
     * up before (it is then given a new key; free or reuse what the old one
     * held). Called only for declared pairs. 0 on success; anything else
     * means the key cannot be used, reported as "set_key failed". */
    int (*set_key)(void* context, const uint8_t* key, int32_t key_bits, int32_t block_bits);
    /* One block of block_bits / 8 bytes. in and out are the same buffer or
     * two that do not overlap, at any address; the program calls each
     * function both ways. */
    void (*encrypt_block)(const void* context, const uint8_t* in, uint8_t* out);
    void (*decrypt_block)(const void* context, const uint8_t* in, uint8_t* out);
    /* Or NULL (both or neither): the meaning of the interface's
     * block_rounds, rounds from 0 to Nr. encrypt_rounds gives the state of
     * the encryption of `in` after `rounds` rounds (0: after the first round
     * key only); decrypt_rounds decrypts the ciphertext `in` down to the
     * state after `rounds` rounds of encryption (0: the plaintext). One block
     * of out is written. */
    void (*encrypt_rounds)(const void* context, const uint8_t* in, uint8_t* out, int32_t rounds);
    void (*decrypt_rounds)(const void* context, const uint8_t* in, uint8_t* out, int32_t rounds);

    /* ---- Optional, version 2 (NULL: not needed) ---- */
    /* Called once for each context the program gave to set_key, when it is
     * done with it, however many keys it held. */
    void (*destroy_context)(void* context);
    /* The expanded key of the context's key, as the interface's round_keys
     * gives that of a key instance. */
    int32_t (*round_keys)(const void* context, uint8_t* out, size_t out_size);
} rv_block_function;

/* ---- The descriptor ---------------------------------------------------- */

#define RV_KIND_CIPHER_INTERFACE 1u
#define RV_KIND_BLOCK_FUNCTION 2u

/* A descriptor is refused, with the reason, when its version is unknown, its
 * size is smaller than this version's, its kind is unknown, it gives both
 * tables or not the one of its kind, its name is NULL, it declares no pair or
 * one outside the nine, a size or alignment is out of range, or a required
 * function is NULL. */
typedef struct rv_plugin {
    uint32_t version;                            /* RV_PLUGIN_VERSION; first in every version */
    uint32_t size;                               /* sizeof(rv_plugin) as the plug-in was built */
    uint32_t kind;                               /* RV_KIND_CIPHER_INTERFACE or RV_KIND_BLOCK_FUNCTION */
    uint32_t pairs;                              /* RV_PAIR bits of the supported pairs, at least one */
    const char* name;                            /* shown in the results: "my-aes 2.1"; not NULL */
    const rv_cipher_interface* cipher_interface; /* the kind's table; the other NULL */
    const rv_block_function* block_function;
} rv_plugin;

/* What a plug-in defines (as const rv_plugin RV_PLUGIN_SYMBOL = {...}). */
RV_PLUGIN_EXPORT extern const rv_plugin RV_PLUGIN_SYMBOL;

#ifdef __cplusplus
}
#endif

#endif /* RIJNDAEL_VECTORS_PLUGIN_H */
