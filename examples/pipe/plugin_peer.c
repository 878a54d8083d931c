/*
 * A pipe peer (the pipe protocol: pipe-protocol.md, installed beside this
 * file) over a cipher-interface plug-in: `plugin_peer PLUGIN.so` serves the
 * plug-in's cipher on standard input and output, with its own ECB and CBC
 * modes, the Monte Carlo steps run here and, when the plug-in has
 * blockRounds, round states. Run it as `rijndael-vectors test --exec
 * ./plugin_peer --exec-arg ./builtin_cipher.so` (a PLUGIN.so without a slash
 * is looked for where dlopen looks, not in the working directory); over the
 * project's own cipher it measures what the pipe costs.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <rijndael-vectors/plugin.h>

#define MAX_LINE 16400
#define MAX_BYTES 4096 /* 64 blocks of 256 bits */

/* Set once in main and left alone after that; it points into the loaded plug-in, which is why the
   library is not closed while requests are served. */
static const rv_cipher_interface* api;
/* The index is the direction, so both direction constants have to be 0 and 1. A key request makes
   both keys together, and requests of either direction then use them until the next key request. */
static void* keys[2]; /* RV_DIR_ENCRYPT, RV_DIR_DECRYPT */
static void* cipher;
static int key_bits, block_bits;

static void* instance(size_t size, size_t alignment) {
    /* aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
       100 bytes aligned to 64 become (100 + 63) / 64 * 64 = 128. The memory starts as zeros, and
       the instances made from it are kept and reused for the whole run. */
    size_t rounded = (size + alignment - 1) / alignment * alignment;
    void* room = aligned_alloc(alignment, rounded);
    if (room != NULL) memset(room, 0, rounded);
    return room;
}

/* Hexadecimal text to bytes; the count of bytes, or -1. */
static int decode(const char* text, unsigned char* out, int limit) {
    int n = 0;
    /* Two characters make one byte, so "0aff" gives 10 and 255. The loop ends at a lone last
       character as well as at the end of the text, and the return line tells the two apart: an odd
       count of digits gives -1. More than `limit` bytes also gives -1, before anything is written
       past the buffer. */
    for (; text[0] != '\0' && text[1] != '\0'; text += 2, ++n) {
        unsigned value;
        if (n == limit || sscanf(text, "%2x", &value) != 1) return -1;
        out[n] = (unsigned char)value;
    }
    return text[0] == '\0' ? n : -1;
}

static void encode(const unsigned char* bytes, int count, char* out) {
    /* Needs 2 * count + 1 characters at `out`; sprintf's closing zero is overwritten by the next
       pair. */
    for (int k = 0; k < count; ++k) sprintf(out + 2 * k, "%02x", bytes[k]);
    out[2 * count] = '\0';
}

/* Blocks through the plug-in in ECB, or CBC from iv_text. */
static int run(int direction, int mode, const char* iv_text, const unsigned char* in, int bytes,
               unsigned char* out) {
    /* The cipher instance is initialised anew for each call, so no chaining value carries over
       from one request to the next. */
    if (api->cipher_init(cipher, (uint8_t)mode, iv_text) != RV_RESULT_OK) return 0;
    int (*op)(const void*, const void*, const uint8_t*, int32_t, uint8_t*) =
        direction == RV_DIR_ENCRYPT ? api->block_encrypt : api->block_decrypt;
    /* The plug-in counts in bits and returns how many it processed, so anything but the full
       length, an error code included, is a failure: 32 bytes must come back as 256. */
    return op(cipher, keys[direction], in, bytes * 8, out) == bytes * 8;
}

/* The reports' Monte Carlo chaining, N operations; the last two outputs. */
static int monte_carlo(int cbc, int direction, long steps, unsigned char* iv, unsigned char* data,
                       unsigned char* last, unsigned char* previous) {
    int size = block_bits / 8;
    unsigned char in[32], out[32];
    for (long n = 0; n < steps; ++n) {
        /* The input is copied because CBC encryption XORs the IV into it, while `data` has to stay
           as it was for the decrypting branch below. */
        memcpy(in, data, (size_t)size);
        if (cbc && direction == RV_DIR_ENCRYPT) {
            for (int k = 0; k < size; ++k) in[k] ^= iv[k];
        }
        /* One block in ECB even for CBC: the XOR with the IV is done here, before encryption or
           after decryption, so the plug-in's own CBC mode plays no part in the chain. */
        if (!run(direction, RV_MODE_ECB, NULL, in, size, out)) return 0;
        if (cbc && direction == RV_DIR_DECRYPT) {
            for (int k = 0; k < size; ++k) out[k] ^= iv[k];
        }
        /* The older output moves over before the new one replaces it. After a single step
           `previous` holds what `last` held at the call, which is zeros for the request below. */
        memcpy(previous, last, (size_t)size);
        memcpy(last, out, (size_t)size);
        if (!cbc) {
            memcpy(data, out, (size_t)size);
        } else if (direction == RV_DIR_ENCRYPT) {
            /* The next plaintext is the ciphertext before this one, or the IV at the first step,
               so `iv` has to be copied out before the new output overwrites it. */
            memcpy(data, iv, (size_t)size);
            memcpy(iv, out, (size_t)size);
        } else {
            /* In decryption the ciphertext just used becomes the IV and the output becomes the
               next ciphertext; `data` is saved before it is replaced. */
            memcpy(iv, data, (size_t)size);
            memcpy(data, out, (size_t)size);
        }
    }
    return 1;
}

/* Returns 1 when `reply` holds the answer, which may itself be an error such as a refused key, and
   0 when main is to write the general failure. The buffers are static and overwritten by later
   requests, which works because requests are answered one at a time. */
static int answer(char** word, int words, char* reply) {
    static unsigned char in[MAX_BYTES], out[MAX_BYTES], iv[32];
    static char text[2 * MAX_BYTES + 1];
    int size = block_bits / 8;
    if (words == 2 && strcmp(word[0], "hello") == 0) {
        sprintf(reply, "ok 1 128/128,192/128,256/128,128/192,192/192,256/192,128/256,192/256,256/256 "
                       "modes,monte-carlo%s plugin_peer, the plug-in's cipher", api->block_rounds ? ",rounds" : "");
        return 1;
    }
    if (words == 4 && strcmp(word[0], "key") == 0) {
        key_bits = atoi(word[1]);
        block_bits = atoi(word[2]);
        for (int d = 0; d < 2; ++d) {
            /* The block length is set on the key instance before make_key, which is not given it
               as an argument. */
            api->set_key_block_length(keys[d], block_bits);
            if (api->make_key(keys[d], (uint8_t)d, key_bits, word[3]) != RV_RESULT_OK) {
                strcpy(reply, "error the plug-in refuses the key");
                return 1;
            }
        }
        api->set_cipher_block_length(cipher, block_bits);
        strcpy(reply, "ok");
        return 1;
    }
    int encrypting = strstr(word[0], "-enc") != NULL;
    int direction = encrypting ? RV_DIR_ENCRYPT : RV_DIR_DECRYPT;
    if (words == 2 && strncmp(word[0], "ecb-", 4) == 0) {
        int bytes = decode(word[1], in, MAX_BYTES);
        if (bytes <= 0 || !run(direction, RV_MODE_ECB, NULL, in, bytes, out)) return 0;
        encode(out, bytes, text);
        return sprintf(reply, "ok %s", text) > 0;
    }
    if (words == 3 && strncmp(word[0], "cbc-", 4) == 0) {
        int bytes = decode(word[2], in, MAX_BYTES);
        if (bytes <= 0 || !run(direction, RV_MODE_CBC, word[1], in, bytes, out)) return 0;
        encode(out, bytes, text);
        return sprintf(reply, "ok %s", text) > 0;
    }
    if (words == 6 && strcmp(word[0], "monte-carlo") == 0) {
        unsigned char last[32] = {0}, previous[32] = {0};
        int cbc = strcmp(word[1], "cbc") == 0;
        /* The direction found above came from "-enc" in the request's name, which "monte-carlo"
           lacks, so it is read again from its own word. */
        direction = strcmp(word[2], "enc") == 0 ? RV_DIR_ENCRYPT : RV_DIR_DECRYPT;
        /* The IV word must be present in ECB too, as the count of words demands, but it is decoded
           in CBC alone. The data has to be exactly one block: 24 bytes for 192 bits. */
        if ((cbc && decode(word[4], iv, 32) != size) || decode(word[5], in, 32) != size ||
            !monte_carlo(cbc, direction, atol(word[3]), iv, in, last, previous)) {
            return 0;
        }
        encode(last, size, text);
        /* The output buffer is free by now and serves as room for the second text, at most 65
           characters. */
        encode(previous, size, (char*)out);
        return sprintf(reply, "ok %s %s", text, (char*)out) > 0;
    }
    if (words == 4 && strcmp(word[0], "rounds") == 0 && api->block_rounds != NULL) {
        direction = strcmp(word[1], "enc") == 0 ? RV_DIR_ENCRYPT : RV_DIR_DECRYPT;
        if (decode(word[3], in, 32) != size || api->cipher_init(cipher, RV_MODE_ECB, NULL) != RV_RESULT_OK ||
            api->block_rounds(cipher, keys[direction], in, block_bits, out, atoi(word[2])) != RV_RESULT_OK) {
            return 0;
        }
        encode(out, size, text);
        return sprintf(reply, "ok %s", text) > 0;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: plugin_peer PLUGIN.so (a cipher-interface plug-in)\n");
        return 2;
    }
    /* RTLD_NOW resolves the plug-in's symbols here, so an unresolved one fails at the start and
       not in the middle of a request. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    const rv_plugin* plugin = library ? (const rv_plugin*)dlsym(library, RV_PLUGIN_SYMBOL_NAME) : NULL;
    /* Read in this header's layout: a descriptor of another version is refused. */
    if (plugin == NULL || plugin->version != RV_PLUGIN_VERSION || plugin->kind != RV_KIND_CIPHER_INTERFACE ||
        plugin->cipher_interface == NULL) {
        fprintf(stderr, "plugin_peer: %s is no cipher-interface plug-in of version %u\n", argv[1],
                RV_PLUGIN_VERSION);
        return 2;
    }
    api = plugin->cipher_interface;
    keys[0] = instance(api->key_size, api->key_alignment);
    keys[1] = instance(api->key_size, api->key_alignment);
    cipher = instance(api->cipher_size, api->cipher_alignment);
    static char line[MAX_LINE], reply[MAX_LINE];
    while (fgets(line, sizeof line, stdin) != NULL) {
        char* word[8];
        int words = 0;
        line[strcspn(line, "\r\n")] = '\0';
        /* The words point into `line` and last until the next fgets. The longest request has seven
           words with its leading one; a longer line is cut at eight, which leaves seven after the
           first and matches no request. */
        for (char* w = strtok(line, " "); w != NULL && words < 8; w = strtok(NULL, " ")) word[words++] = w;
        if (words < 2) return 1;
        if (!answer(word + 1, words - 1, reply)) strcpy(reply, "error the request failed");
        /* The request's first word goes back in front of the reply. The flush is needed because
           output to a pipe is buffered, and the other side would wait for a line still held here. */
        printf("%s %s\n", word[0], reply);
        fflush(stdout);
    }
    return 0;
}
