/*
 * A small Rijndael of its own as a block-function plug-in with round states,
 * in C99, for the table of faulty plug-ins (tests/plugin_host/CMakeLists.txt
 * builds one module per fault macro; with none it is correct):
 *   SBOX_ENTRY_WRONG      two entries of the S-box (and so of its inverse) swapped
 *   SBOX_ONE_ENTRY_WRONG  S-box entry 0x9a 0xb9, not 0xb8 (the inverse box as it should be)
 *   INVERSE_SBOX_ENTRY_WRONG  inverse S-box entry 0xb8 0x9b, not 0x9a
 *   SHIFT_ROWS_256_WRONG  the row shifts of 256-bit blocks those of 128-bit ones
 *   ROW_SHIFT_WRONG       one row shifted by 2 for each block length (row 1 of 128-bit
 *                         blocks, row 3 of 192-bit ones, row 2 of 256-bit ones)
 *   MIX_COEFFICIENT_WRONG          MixColumns row 2, column 3 multiplies by 2, not 3
 *   INVERSE_MIX_COEFFICIENT_WRONG  InvMixColumns row 1, column 0 multiplies by 0x0d, not 0x09
 *   INVERSE_SHIFT_ROWS_BACKWARDS   InvShiftRows rotates the way ShiftRows does
 *   KEY_256_STEP_MISSING  no SubWord at i mod Nk = 4 in the schedule of 256-bit keys
 *   RCON_256_WRONG        round constant 1 of 256-bit keys 0x02, not 0x01
 *   ROT_WORD_MISSING      no RotWord in the key schedule
 *   ONE_ROUND_TOO_FEW     Nr - 1 rounds
 *   LAST_ROUND_MIXES      MixColumns in the last round too (InvMixColumns in decryption)
 *   SBOX_ONE_ENTRY_WRONG_NO_ROUNDS  SBOX_ONE_ENTRY_WRONG without round states
 *   RCON_256_WRONG_ROUND_KEYS       RCON_256_WRONG, giving its round keys (round_keys)
 *   GLOBAL_KEY_SCHEDULE   the round keys kept in one global, not in the context
 *   BLOCKS_128_ONLY       declares the three pairs of 128-bit blocks only
 *   ENCRYPT_WRONG_IN_PLACE  encrypt_block clears out's first word before it reads in
 *   DECRYPT_WRONG_IN_PLACE  the same in decrypt_block
 *   CONTEXT_SMALLER_THAN_WRITTEN  declares a context of 4 bytes
 *   OUTPUT_OVERRUN        writes 8 bytes past every output block
 *   HEAP_CONTEXT          the round keys in memory of its own, freed by
 *                         destroy_context; at exit the child says on standard
 *                         error how many are still allocated
 *   HEAP_CONTEXT_LEAKING  the same without destroy_context
 *   SET_KEY_FAILS_FOR_256_BIT_KEYS  set_key refuses the keys of a pair it declares
 * Built against the copy of version 1 of the header (VERSION_1), it gives
 * the same descriptor in version 1's layout.
 * Blocks are bytes 4c + r for row r of column c.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <rijndael-vectors/plugin.h>

#ifdef RCON_256_WRONG_ROUND_KEYS
#define RCON_256_WRONG
#define ROUND_KEYS_GIVEN
#endif
#ifdef SBOX_ONE_ENTRY_WRONG_NO_ROUNDS
#define SBOX_ONE_ENTRY_WRONG
#define NO_ROUND_STATES
#endif

typedef struct {
    int Nb, Nk, Nr;
    uint8_t w[15 * 8 * 4 + 32]; /* the round keys, (Nr + 1) Nb words */
} schedule;

#if defined(HEAP_CONTEXT) || defined(HEAP_CONTEXT_LEAKING)
#define HEAP 1
typedef struct {
    schedule* own;
} context;

static long allocated;

__attribute__((destructor)) static void count_at_exit(void) {
    fprintf(stderr, "faulty rijndael: %ld key schedules still allocated\n", allocated);
}
#else
typedef struct {
    schedule own;
} context;
#endif

#ifdef GLOBAL_KEY_SCHEDULE
static schedule global_schedule;
#endif

static uint8_t sbox[256];
static uint8_t inverse_sbox[256];

static uint8_t xtime(uint8_t a) {
    return (uint8_t)((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
}

static uint8_t multiply(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    while (b != 0) {
        if (b & 1) p ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return p;
}

static void make_boxes(void) {
    if (sbox[0] == 0x63) return;
    for (int x = 0; x < 256; ++x) {
        uint8_t inverse = 0;
        for (int y = 1; y < 256 && x != 0; ++y) {
            if (multiply((uint8_t)x, (uint8_t)y) == 1) {
                inverse = (uint8_t)y;
                break;
            }
        }
        uint8_t s = inverse;
        for (int k = 1; k <= 4; ++k) s ^= (uint8_t)((inverse << k) | (inverse >> (8 - k)));
        sbox[x] = (uint8_t)(s ^ 0x63);
    }
#ifdef SBOX_ENTRY_WRONG
    /* swapped with its neighbour, so that the box stays a permutation */
    {
        const uint8_t a = sbox[0x20];
        sbox[0x20] = sbox[0x21];
        sbox[0x21] = a;
    }
#endif
    for (int x = 0; x < 256; ++x) inverse_sbox[sbox[x]] = (uint8_t)x;
#ifdef SBOX_ONE_ENTRY_WRONG
    sbox[0x9a] = 0xb9;
#endif
#ifdef INVERSE_SBOX_ENTRY_WRONG
    inverse_sbox[0xb8] = 0x9b;
#endif
}

static const schedule* schedule_of(const void* c) {
#ifdef GLOBAL_KEY_SCHEDULE
    (void)c;
    return &global_schedule;
#elif defined(HEAP)
    return ((const context*)c)->own;
#else
    return &((const context*)c)->own;
#endif
}

static int set_key(void* c, const uint8_t* key, int32_t key_bits, int32_t block_bits) {
    make_boxes();
#ifdef SET_KEY_FAILS_FOR_256_BIT_KEYS
    if (key_bits == 256) return 1;
#endif
#ifdef GLOBAL_KEY_SCHEDULE
    schedule* s = &global_schedule;
    (void)c;
#elif defined(HEAP)
    /* A context set up before keeps its schedule for the new key. */
    context* own = (context*)c;
    if (own->own == NULL) {
        own->own = (schedule*)malloc(sizeof(schedule));
        if (own->own == NULL) return 1;
        ++allocated;
    }
    schedule* s = own->own;
#else
    schedule* s = &((context*)c)->own;
#endif
    s->Nk = key_bits / 32;
    s->Nb = block_bits / 32;
    s->Nr = (s->Nk > s->Nb ? s->Nk : s->Nb) + 6;
#ifdef ONE_ROUND_TOO_FEW
    --s->Nr;
#endif
    const int words = (s->Nr + 1) * s->Nb;
    memcpy(s->w, key, (size_t)(4 * s->Nk));
    uint8_t rcon = 1;
    for (int i = s->Nk; i < words; ++i) {
        uint8_t t[4];
        memcpy(t, s->w + 4 * (i - 1), 4);
        if (i % s->Nk == 0) {
#ifdef ROT_WORD_MISSING
            for (int k = 0; k < 4; ++k) t[k] = sbox[t[k]];
            t[0] ^= rcon;
#else
            const uint8_t first = t[0];
            t[0] = (uint8_t)(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[first];
#endif
#ifdef RCON_256_WRONG
            if (s->Nk == 8 && i == 8) t[0] ^= 0x01 ^ 0x02;
#endif
            rcon = xtime(rcon);
        } else if (s->Nk > 6 && i % s->Nk == 4) {
#ifndef KEY_256_STEP_MISSING
            for (int k = 0; k < 4; ++k) t[k] = sbox[t[k]];
#endif
        }
        for (int k = 0; k < 4; ++k) s->w[4 * i + k] = (uint8_t)(s->w[4 * (i - s->Nk) + k] ^ t[k]);
    }
    return 0;
}

static int shift_of(int Nb, int row) {
#ifdef ROW_SHIFT_WRONG
    if (row == (Nb == 4 ? 1 : Nb == 6 ? 3 : 2)) return 2;
#endif
#ifdef SHIFT_ROWS_256_WRONG
    (void)Nb;
#else
    if (Nb == 8) return row == 0 ? 0 : row == 1 ? 1 : row == 2 ? 3 : 4;
#endif
    return row;
}

static void add_round_key(const schedule* s, uint8_t* b, int round) {
    for (int k = 0; k < 4 * s->Nb; ++k) b[k] ^= s->w[4 * s->Nb * round + k];
}

static void shift_rows(const schedule* s, uint8_t* b, int inverse) {
    uint8_t t[32];
    for (int c = 0; c < s->Nb; ++c) {
        for (int r = 0; r < 4; ++r) {
#ifdef INVERSE_SHIFT_ROWS_BACKWARDS
            inverse = 0;
#endif
            const int from = (c + (inverse ? s->Nb - shift_of(s->Nb, r) : shift_of(s->Nb, r))) % s->Nb;
            t[4 * c + r] = b[4 * from + r];
        }
    }
    /* A loop, not memcpy: at -O3 with _FORTIFY_SOURCE GCC 12 cannot see that
       4 * Nb is positive here and warns of a huge copy. */
    for (int k = 0; k < 4 * s->Nb; ++k) b[k] = t[k];
}

static void mix_columns(const schedule* s, uint8_t* b, int inverse) {
    static const uint8_t forward[4] = {2, 3, 1, 1};
    static const uint8_t backward[4] = {14, 11, 13, 9};
    const uint8_t* m = inverse ? backward : forward;
    for (int c = 0; c < s->Nb; ++c) {
        uint8_t col[4];
        memcpy(col, b + 4 * c, 4);
        for (int r = 0; r < 4; ++r) {
            uint8_t coefficient[4];
            for (int j = 0; j < 4; ++j) coefficient[j] = m[(4 - r + j) % 4];
#ifdef MIX_COEFFICIENT_WRONG
            if (!inverse && r == 2) coefficient[3] = 2;
#endif
#ifdef INVERSE_MIX_COEFFICIENT_WRONG
            if (inverse && r == 1) coefficient[0] = 0x0d;
#endif
            b[4 * c + r] = (uint8_t)(multiply(col[0], coefficient[0]) ^ multiply(col[1], coefficient[1]) ^
                                     multiply(col[2], coefficient[2]) ^ multiply(col[3], coefficient[3]));
        }
    }
}

#ifdef LAST_ROUND_MIXES
#define LAST_ROUND_MIXES_TOO 1
#else
#define LAST_ROUND_MIXES_TOO 0
#endif

static void sub_bytes(const schedule* s, uint8_t* b, const uint8_t* box) {
    for (int k = 0; k < 4 * s->Nb; ++k) b[k] = box[b[k]];
}

static void encrypt_rounds(const void* c, const uint8_t* in, uint8_t* out, int32_t rounds) {
    const schedule* s = schedule_of(c);
    uint8_t b[32];
    memcpy(b, in, (size_t)(4 * s->Nb));
    add_round_key(s, b, 0);
    for (int r = 1; r <= rounds && r <= s->Nr; ++r) {
        sub_bytes(s, b, sbox);
        shift_rows(s, b, 0);
        if (r < s->Nr || LAST_ROUND_MIXES_TOO) mix_columns(s, b, 0);
        add_round_key(s, b, r);
    }
    memcpy(out, b, (size_t)(4 * s->Nb));
}

/* From the ciphertext back to the state after `rounds` rounds of encryption. */
static void decrypt_rounds(const void* c, const uint8_t* in, uint8_t* out, int32_t rounds) {
    const schedule* s = schedule_of(c);
    uint8_t b[32];
    memcpy(b, in, (size_t)(4 * s->Nb));
    for (int r = s->Nr; r > rounds && r >= 1; --r) {
        add_round_key(s, b, r);
        if (r < s->Nr || LAST_ROUND_MIXES_TOO) mix_columns(s, b, 1);
        shift_rows(s, b, 1);
        sub_bytes(s, b, inverse_sbox);
    }
    if (rounds <= 0) add_round_key(s, b, 0);
    memcpy(out, b, (size_t)(4 * s->Nb));
}

static void encrypt_block(const void* c, const uint8_t* in, uint8_t* out) {
#ifdef ENCRYPT_WRONG_IN_PLACE
    memset(out, 0, 4);
#endif
    encrypt_rounds(c, in, out, 14);
#ifdef OUTPUT_OVERRUN
    memset(out + 4 * schedule_of(c)->Nb, 0, 8);
#endif
}
static void decrypt_block(const void* c, const uint8_t* in, uint8_t* out) {
#ifdef DECRYPT_WRONG_IN_PLACE
    memset(out, 0, 4);
#endif
    decrypt_rounds(c, in, out, 0);
#ifdef OUTPUT_OVERRUN
    memset(out + 4 * schedule_of(c)->Nb, 0, 8);
#endif
}

#ifdef HEAP_CONTEXT
static void destroy_context(void* c) {
    context* own = (context*)c;
    free(own->own);
    own->own = NULL;
    --allocated;
}
#else
#define destroy_context NULL
#endif

#ifdef CONTEXT_SMALLER_THAN_WRITTEN
#define CONTEXT_SIZE 4
#else
#define CONTEXT_SIZE sizeof(context)
#endif

#ifdef ROUND_KEYS_GIVEN
/* The schedule's words are round keys 0 .. Nr laid out as blocks already. */
static int32_t round_keys(const void* c, uint8_t* out, size_t out_size) {
    const schedule* s = schedule_of(c);
    const size_t bytes = (size_t)(4 * s->Nb * (s->Nr + 1));
    memcpy(out, s->w, bytes < out_size ? bytes : out_size);
    return (int32_t)bytes;
}
#define ROUND_KEYS round_keys
#else
#define ROUND_KEYS NULL
#endif

#ifdef NO_ROUND_STATES
#define ENCRYPT_ROUNDS NULL
#define DECRYPT_ROUNDS NULL
#else
#define ENCRYPT_ROUNDS encrypt_rounds
#define DECRYPT_ROUNDS decrypt_rounds
#endif

#if RV_PLUGIN_VERSION == 1
static const rv_block_function functions = {CONTEXT_SIZE,  _Alignof(context), set_key,       encrypt_block,
                                            decrypt_block, ENCRYPT_ROUNDS,    DECRYPT_ROUNDS};
#else
static const rv_block_function functions = {sizeof(rv_block_function),
                                            CONTEXT_SIZE,
                                            _Alignof(context),
                                            set_key,
                                            encrypt_block,
                                            decrypt_block,
                                            ENCRYPT_ROUNDS,
                                            DECRYPT_ROUNDS,
                                            destroy_context,
                                            ROUND_KEYS};
#endif

#ifdef BLOCKS_128_ONLY
#define PAIRS RV_PAIRS_128_BIT_BLOCKS
#else
#define PAIRS RV_ALL_PAIRS
#endif

#if RV_PLUGIN_VERSION == 1
RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL = {
    RV_PLUGIN_VERSION, RV_KIND_BLOCK_FUNCTION, "faulty rijndael", PAIRS, NULL, &functions};
#else
RV_PLUGIN_EXPORT const rv_plugin RV_PLUGIN_SYMBOL = {
    RV_PLUGIN_VERSION, sizeof(rv_plugin), RV_KIND_BLOCK_FUNCTION, PAIRS, "faulty rijndael", NULL, &functions};
#endif
