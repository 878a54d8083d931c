/*
 * A block-function plug-in over the AES of libcrypto: 128-bit blocks with
 * 128-, 192- and 256-bit keys, the pairs AES has; the other six pairs are
 * reported as not tested. libcrypto offers no state after a round, so the
 * round functions are left out and round localization is off.
 *
 *     cc -shared -fPIC -fvisibility=hidden -o aes_block_function.so \
 *         aes_block_function.c $(pkg-config --cflags rijndael-vectors-plugin) -lcrypto
 */
#include <stdalign.h>
#include <string.h>

#include <openssl/evp.h>

#include <rijndael-vectors/plugin.h>

typedef struct {
    EVP_CIPHER_CTX* encrypt;
    EVP_CIPHER_CTX* decrypt;
} aes_context;

static const EVP_CIPHER* cipher_for(int32_t key_bits) {
    switch (key_bits) {
        case 128: return EVP_aes_128_ecb();
        case 192: return EVP_aes_192_ecb();
        case 256: return EVP_aes_256_ecb();
        default: return NULL;
    }
}

/* One libcrypto context per direction, made when a zeroed context gets its
 * first key and set up again for every later key. They are never freed: the
 * program has no call for that, and the child process that loaded the
 * plug-in ends after each section it computes. */
static int set_key(void* context, const uint8_t* key, int32_t key_bits, int32_t block_bits) {
    aes_context* aes = (aes_context*)context;
    const EVP_CIPHER* cipher = cipher_for(key_bits);
    if (cipher == NULL || block_bits != 128) return 1;
    if (aes->encrypt == NULL) aes->encrypt = EVP_CIPHER_CTX_new();
    if (aes->decrypt == NULL) aes->decrypt = EVP_CIPHER_CTX_new();
    if (aes->encrypt == NULL || aes->decrypt == NULL) return 1;
    if (EVP_EncryptInit_ex(aes->encrypt, cipher, NULL, key, NULL) != 1 ||
        EVP_DecryptInit_ex(aes->decrypt, cipher, NULL, key, NULL) != 1) {
        return 1;
    }
    EVP_CIPHER_CTX_set_padding(aes->encrypt, 0);
    EVP_CIPHER_CTX_set_padding(aes->decrypt, 0);
    return 0;
}

static void run(EVP_CIPHER_CTX* context, const uint8_t* in, uint8_t* out) {
    uint8_t block[16];
    int written = 0;
    EVP_CipherUpdate(context, block, &written, in, 16);
    memcpy(out, block, sizeof block);
}

static void encrypt_block(const void* context, const uint8_t* in, uint8_t* out) {
    run(((const aes_context*)context)->encrypt, in, out);
}

static void decrypt_block(const void* context, const uint8_t* in, uint8_t* out) {
    run(((const aes_context*)context)->decrypt, in, out);
}

static const rv_block_function aes_functions = {
    sizeof(aes_context), alignof(aes_context), set_key, encrypt_block, decrypt_block, NULL, NULL};

RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL = {RV_PLUGIN_VERSION,
                                                     RV_KIND_BLOCK_FUNCTION,
                                                     "libcrypto AES (EVP, ECB blocks)",
                                                     RV_PAIRS_128_BIT_BLOCKS,
                                                     NULL,
                                                     &aes_functions};
