/*
 * An AES (128-bit blocks; 128-, 192- and 256-bit keys) without a table or a
 * branch on secret data, as a block-function plug-in for the leak searches:
 * the S-box is computed, eight bytes at once in a 64-bit word, as the
 * inverse x^254 in GF(2^8) followed by the affine map, every product made
 * with masks; xtime shifts and masks; the key schedule's branches depend on
 * the word index alone. Compiled with -O2 and no flag that turns masks into
 * branches (the CMake file says which).
 *
 * EARLY_EXIT_ON_ZERO_KEY_BYTE makes it leak in one line: a zero first key
 * byte ends every block operation early (with a wrong block), a branch on
 * the key that memcheck names and that timing sees at once.
 */
#include <stdalign.h>
#include <string.h>

#include <rijndael-vectors/plugin.h>

typedef struct {
    uint8_t round_keys[15][16];
    int rounds;
} aes_context;

#define LANES_LOW 0x0101010101010101ull
#define LANES_HIGH 0x8080808080808080ull

/* x times 2 in every byte lane. */
static uint64_t xtime_lanes(uint64_t x) {
    const uint64_t high = (x & LANES_HIGH) >> 7;
    return ((x & ~LANES_HIGH) << 1) ^ (high * 0x1b);
}

/* The product of a and b in every byte lane. */
static uint64_t multiply_lanes(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const uint64_t mask = ((b >> bit) & LANES_LOW) * 0xff;
        product ^= a & mask;
        a = xtime_lanes(a);
    }
    return product;
}

/* x^254, the inverse of a non-zero x and 0 for 0, in every lane. */
static uint64_t invert_lanes(uint64_t x) {
    const uint64_t x2 = multiply_lanes(x, x);
    const uint64_t x3 = multiply_lanes(x2, x);
    const uint64_t x6 = multiply_lanes(x3, x3);
    const uint64_t x12 = multiply_lanes(x6, x6);
    const uint64_t x15 = multiply_lanes(x12, x3);
    const uint64_t x30 = multiply_lanes(x15, x15);
    const uint64_t x60 = multiply_lanes(x30, x30);
    const uint64_t x120 = multiply_lanes(x60, x60);
    const uint64_t x240 = multiply_lanes(x120, x120);
    const uint64_t x252 = multiply_lanes(x240, x12);
    return multiply_lanes(x252, x2);
}

/* Every lane rotated left by n bits (0 < n < 8). */
static uint64_t rotate_lanes(uint64_t x, int n) {
    const uint64_t keep = LANES_LOW * (uint64_t)(0xffu >> n);
    return ((x & keep) << n) | ((x >> (8 - n)) & (LANES_LOW * (uint64_t)((1u << n) - 1)));
}

static uint64_t sbox_lanes(uint64_t x) {
    const uint64_t b = invert_lanes(x);
    return b ^ rotate_lanes(b, 1) ^ rotate_lanes(b, 2) ^ rotate_lanes(b, 3) ^ rotate_lanes(b, 4) ^
           (LANES_LOW * 0x63);
}

static uint64_t inverse_sbox_lanes(uint64_t x) {
    const uint64_t b = rotate_lanes(x, 1) ^ rotate_lanes(x, 3) ^ rotate_lanes(x, 6) ^ (LANES_LOW * 0x05);
    return invert_lanes(b);
}

static void substitute(uint8_t* bytes, size_t count, int inverse) {
    for (size_t at = 0; at < count; at += 8) {
        uint64_t word = 0;
        memcpy(&word, bytes + at, count - at < 8 ? count - at : 8);
        word = inverse ? inverse_sbox_lanes(word) : sbox_lanes(word);
        memcpy(bytes + at, &word, count - at < 8 ? count - at : 8);
    }
}

static uint8_t xtime(uint8_t x) {
    return (uint8_t)((x << 1) ^ (0x1b & (0u - (x >> 7))));
}

static void add_round_key(uint8_t state[16], const uint8_t key[16]) {
    for (int k = 0; k < 16; ++k) state[k] ^= key[k];
}

/* Byte k of the state is at row k % 4, column k / 4. */
static void shift_rows(uint8_t state[16], int inverse) {
    uint8_t old[16];
    memcpy(old, state, 16);
    for (int row = 1; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int from = inverse ? (column - row + 4) % 4 : (column + row) % 4;
            state[4 * column + row] = old[4 * from + row];
        }
    }
}

static void mix_columns(uint8_t state[16]) {
    for (int column = 0; column < 4; ++column) {
        uint8_t* c = state + 4 * column;
        const uint8_t all = c[0] ^ c[1] ^ c[2] ^ c[3];
        const uint8_t first = c[0];
        c[0] ^= all ^ xtime(c[0] ^ c[1]);
        c[1] ^= all ^ xtime(c[1] ^ c[2]);
        c[2] ^= all ^ xtime(c[2] ^ c[3]);
        c[3] ^= all ^ xtime(c[3] ^ first);
    }
}

/* The inverse: each column times {04}x^2 + {05} first, then mix_columns. */
static void inverse_mix_columns(uint8_t state[16]) {
    for (int column = 0; column < 4; ++column) {
        uint8_t* c = state + 4 * column;
        const uint8_t u = xtime(xtime(c[0] ^ c[2]));
        const uint8_t v = xtime(xtime(c[1] ^ c[3]));
        c[0] ^= u;
        c[1] ^= v;
        c[2] ^= u;
        c[3] ^= v;
    }
    mix_columns(state);
}

static int set_key(void* context, const uint8_t* key, int32_t key_bits, int32_t block_bits) {
    aes_context* aes = (aes_context*)context;
    if (block_bits != 128 || (key_bits != 128 && key_bits != 192 && key_bits != 256)) return 1;
    const int nk = key_bits / 32;
    aes->rounds = nk + 6;
    const int words = 4 * (aes->rounds + 1);
    uint8_t w[60][4];
    memcpy(w, key, (size_t)(4 * nk));
    uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        uint8_t t[4];
        memcpy(t, w[i - 1], 4);
        if (i % nk == 0) {
            const uint8_t first = t[0];
            t[0] = t[1];
            t[1] = t[2];
            t[2] = t[3];
            t[3] = first;
            substitute(t, 4, 0);
            t[0] ^= rcon;
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            substitute(t, 4, 0);
        }
        for (int k = 0; k < 4; ++k) w[i][k] = w[i - nk][k] ^ t[k];
    }
    memcpy(aes->round_keys, w, (size_t)(4 * words));
    return 0;
}

static void encrypt_block(const void* context, const uint8_t* in, uint8_t* out) {
    const aes_context* aes = (const aes_context*)context;
#if defined(EARLY_EXIT_ON_ZERO_KEY_BYTE)
    if (aes->round_keys[0][0] == 0) {
        memmove(out, in, 16);
        return;
    }
#endif
    uint8_t state[16];
    memcpy(state, in, 16);
    add_round_key(state, aes->round_keys[0]);
    for (int round = 1; round <= aes->rounds; ++round) {
        substitute(state, 16, 0);
        shift_rows(state, 0);
        if (round < aes->rounds) mix_columns(state);
        add_round_key(state, aes->round_keys[round]);
    }
    memcpy(out, state, 16);
}

static void decrypt_block(const void* context, const uint8_t* in, uint8_t* out) {
    const aes_context* aes = (const aes_context*)context;
#if defined(EARLY_EXIT_ON_ZERO_KEY_BYTE)
    if (aes->round_keys[0][0] == 0) {
        memmove(out, in, 16);
        return;
    }
#endif
    uint8_t state[16];
    memcpy(state, in, 16);
    add_round_key(state, aes->round_keys[aes->rounds]);
    for (int round = aes->rounds - 1; round >= 0; --round) {
        shift_rows(state, 1);
        substitute(state, 16, 1);
        add_round_key(state, aes->round_keys[round]);
        if (round > 0) inverse_mix_columns(state);
    }
    memcpy(out, state, 16);
}

static const rv_block_function aes_functions = {.size = sizeof aes_functions,
                                                .context_size = sizeof(aes_context),
                                                .context_alignment = alignof(aes_context),
                                                .set_key = set_key,
                                                .encrypt_block = encrypt_block,
                                                .decrypt_block = decrypt_block};

RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL = {
    .version = RV_PLUGIN_VERSION,
    .size = sizeof(rv_plugin),
    .kind = RV_KIND_BLOCK_FUNCTION,
    .pairs = RV_PAIRS_128_BIT_BLOCKS,
#if defined(EARLY_EXIT_ON_ZERO_KEY_BYTE)
    .name = "AES without tables, early exit on a zero key byte",
#else
    .name = "AES without tables or secret branches",
#endif
    .block_function = &aes_functions};
