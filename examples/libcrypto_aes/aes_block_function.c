/* A block-function plug-in over libcrypto's EVP interface: AES, 128-bit
 * blocks with 128-, 192- and 256-bit keys (the other pairs are reported as
 * not tested, and without round states ecb_iv.txt is neither tested nor
 * written). Build: cc -shared -fPIC -fvisibility=hidden -o aes_block_function.so \
 *     aes_block_function.c $(pkg-config --cflags rijndael-vectors-plugin) -lcrypto */
#include <openssl/evp.h>
#include <rijndael-vectors/plugin.h>

typedef struct {
    EVP_CIPHER_CTX *encrypt, *decrypt;
} aes_context; /* made by set_key, freed by destroy_context */

static int set_key(void* context, const uint8_t* key, int32_t key_bits, int32_t block_bits) {
    aes_context* aes = context;
    const EVP_CIPHER* cipher = key_bits == 128   ? EVP_aes_128_ecb()
                               : key_bits == 192 ? EVP_aes_192_ecb()
                                                 : EVP_aes_256_ecb();
    if (block_bits != 128) return 1;
    if (aes->encrypt == NULL) aes->encrypt = EVP_CIPHER_CTX_new();
    if (aes->decrypt == NULL) aes->decrypt = EVP_CIPHER_CTX_new();
    return aes->encrypt == NULL || aes->decrypt == NULL ||
           EVP_EncryptInit_ex(aes->encrypt, cipher, NULL, key, NULL) != 1 ||
           EVP_DecryptInit_ex(aes->decrypt, cipher, NULL, key, NULL) != 1 ||
           EVP_CIPHER_CTX_set_padding(aes->encrypt, 0) != 1 ||
           EVP_CIPHER_CTX_set_padding(aes->decrypt, 0) != 1;
}
static void run(EVP_CIPHER_CTX* context, const uint8_t* in, uint8_t* out) {
    int written = 0; /* EVP takes in and out as the same buffer too */
    EVP_CipherUpdate(context, out, &written, in, 16);
}
static void encrypt_block(const void* context, const uint8_t* in, uint8_t* out) {
    run(((const aes_context*)context)->encrypt, in, out);
}
static void decrypt_block(const void* context, const uint8_t* in, uint8_t* out) {
    run(((const aes_context*)context)->decrypt, in, out);
}
static void destroy_context(void* context) {
    EVP_CIPHER_CTX_free(((aes_context*)context)->encrypt);
    EVP_CIPHER_CTX_free(((aes_context*)context)->decrypt);
}

static const rv_block_function functions = {.size = sizeof functions,
                                            .context_size = sizeof(aes_context),
                                            .context_alignment = _Alignof(aes_context),
                                            .set_key = set_key,
                                            .encrypt_block = encrypt_block,
                                            .decrypt_block = decrypt_block,
                                            .destroy_context = destroy_context};
RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL = {.version = RV_PLUGIN_VERSION,
                                                     .size = sizeof(rv_plugin),
                                                     .kind = RV_KIND_BLOCK_FUNCTION,
                                                     .pairs = RV_PAIRS_128_BIT_BLOCKS,
                                                     .name = "libcrypto AES (EVP, ECB blocks)",
                                                     .block_function = &functions};
