/* Plug-ins whose descriptor the program must refuse, one per BAD_* macro
 * (tests/plugin_host/CMakeLists.txt builds each). */
#include <rijndael-vectors/plugin.h>

/* Builds one plug-in descriptor whose fields come from macros chosen at compile time. With no
   BAD_* macro set, it describes a block function for 128-bit keys and blocks that copies its
   input, and each macro spoils a single aspect of that. The callbacks do no cipher work, since the
   descriptor is what matters here. */
static int set_key(void* context, const uint8_t* key, int32_t key_bits, int32_t block_bits) {
    (void)context, (void)key, (void)key_bits, (void)block_bits;
    return 0;
}
static void copy_block(const void* context, const uint8_t* in, uint8_t* out) {
    (void)context;
    /* 16 bytes is the one block length PAIRS declares; the byte-by-byte copy also holds when in
       and out are the same. */
    for (int k = 0; k < 16; ++k) out[k] = in[k];
}

#ifdef BAD_CONTEXT_SIZE
/* One byte over the limit, the smallest size that exceeds it. */
#define CONTEXT_SIZE (RV_MAX_INSTANCE_SIZE + 1)
#else
#define CONTEXT_SIZE 16
#endif
#ifdef BAD_CONTEXT_ALIGNMENT
/* A multiple of 8 but not a power of two, which C requires of an alignment. */
#define CONTEXT_ALIGNMENT 24
#else
#define CONTEXT_ALIGNMENT 8
#endif

/* The last four entries are optional: round states in both directions, destroy_context and
   round_keys. */
static const rv_block_function functions = {sizeof(rv_block_function),
                                            CONTEXT_SIZE,
                                            CONTEXT_ALIGNMENT,
                                            set_key,
                                            copy_block,
#ifdef BAD_NO_DECRYPT
                                            NULL,
#else
                                            copy_block,
#endif
                                            NULL,
                                            NULL,
                                            NULL,
                                            NULL};

#ifdef BAD_BOTH_TABLES
static void set_length(void* instance, int32_t block_bits) {
    (void)instance, (void)block_bits;
}
/* Makes INTERFACE non-null while the descriptor still carries &functions and the block-function
   kind. */
static const rv_cipher_interface interface = {sizeof(rv_cipher_interface),
                                              16,
                                              8,
                                              16,
                                              8,
                                              set_length,
                                              set_length,
                                              NULL,
                                              NULL,
                                              NULL,
                                              NULL,
                                              NULL,
                                              NULL,
                                              NULL,
                                              NULL};
#define INTERFACE &interface
#else
#define INTERFACE NULL
#endif

#ifdef BAD_NULL_NAME
#define NAME NULL
#else
#define NAME "bad"
#endif

#if defined(BAD_VERSION)
#define VERSION 3u
#else
#define VERSION RV_PLUGIN_VERSION
#endif
#if defined(BAD_NO_PAIRS)
#define PAIRS 0u
#elif defined(BAD_OUTSIDE_PAIRS)
/* Keeps the good pair, so that only the extra bit can be the reason for refusal. */
#define PAIRS (RV_PAIR(128, 128) | 0x200u)
#else
#define PAIRS RV_PAIR(128, 128)
#endif

#ifdef BAD_NO_SYMBOL
/* The module still loads and exports a descriptor, but a lookup of RV_PLUGIN_SYMBOL finds nothing. */
RV_PLUGIN_EXPORT const rv_plugin some_other_name =
#else
RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL =
#endif
    {VERSION, sizeof(rv_plugin), RV_KIND_BLOCK_FUNCTION, PAIRS, NAME, INTERFACE, &functions};
