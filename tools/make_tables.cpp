// make-tables DIRECTORY: writes the project's table files table.128,
// table.192 and table.256 into DIRECTORY (data/ in the repository).
//
// Each file holds 128 records: the key as K/4 upper-case hexadecimal digits,
// then for each of the 16 block bytes a space and two upper-case digits, CR LF.
// Records 1 to 64 carry a plaintext, records 65 to 128 a ciphertext, which is
// computed here with the project's own cipher from a chosen plaintext.
//
// The records are chosen so that the Tables KAT reads every entry of the
// cipher's tables:
// - records 1 to 16 set plaintext XOR key (the input of the first
//   substitution, round key 0 being the first 16 key bytes) to 16r + k in byte
//   k of record r + 1: the first round's S inputs run through all 256 values,
//   and so do the inputs of the first column mixing, which are those S values
//   moved by the row shift; with the coefficient 0x02 these reach every
//   Logtable entry from 1 to 255 and every Alogtable entry from 0 to 254, all
//   that the multiplication can reach;
// - records 65 to 80 do the same for the plaintext the decryption ends with:
//   the last inverse substitution outputs, and so its Si inputs, run through
//   all 256 values;
// - every key expansion consumes every round constant reachable with 128-bit
//   blocks (10, 8, 7 for 128-, 192-, 256-bit keys);
// - records 17, 18, 81 and 82 are the all-zero and all-one key and block; the
//   rest are pseudo-random from a fixed seed, so the files never change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cipher_api/cipher_api.h"

namespace {

using namespace rijndael;

constexpr int Records = 128;
constexpr int HalfRecords = 64;
constexpr int CoverageRecords = 16;  // 16 records x 16 bytes = 256 values
constexpr std::int32_t BlockBits = 128;
constexpr int BlockBytes = BlockBits / 8;

// splitmix64: a fixed, portable sequence (no dependence on the library's
// random engines or their distributions).
struct Sequence {
    std::uint64_t state;
};

std::uint8_t nextByte(Sequence& sequence) {
    sequence.state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = sequence.state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint8_t>(z >> 56);
}

void appendHex(std::string& out, const std::uint8_t* bytes, int count, bool spaced) {
    char pair[3];
    for (int k = 0; k < count; ++k) {
        if (spaced) {
            out += ' ';
        }
        std::snprintf(pair, sizeof pair, "%.2X", bytes[k]);
        out += pair;
    }
}

[[noreturn]] void fail(const char* what, std::int32_t code) {
    std::fprintf(stderr, "make-tables: %s (%d)\n", what, code);
    std::exit(1);
}

void encrypt(std::int32_t keyLen, const std::uint8_t* keyBytes, const std::uint8_t* plaintext,
             std::uint8_t* ciphertext) {
    std::string keyText;
    appendHex(keyText, keyBytes, keyLen / 8, false);
    KeyInstance key{};
    key.blockLen = BlockBits;
    const std::int32_t made = makeKey(&key, DIR_ENCRYPT, keyLen, keyText.c_str());
    if (made != RESULT_OK) {
        fail("makeKey failed", made);
    }
    CipherInstance cipher{};
    cipher.blockLen = BlockBits;
    const std::int32_t init = cipherInit(&cipher, MODE_ECB, nullptr);
    if (init != RESULT_OK) {
        fail("cipherInit failed", init);
    }
    const std::int32_t done = blockEncrypt(&cipher, &key, plaintext, BlockBits, ciphertext);
    if (done != BlockBits) {
        fail("blockEncrypt failed", done);
    }
}

// The key and plaintext of record `index` (0 .. 63) of one half.
void chooseRecord(int index, int keyBytes, Sequence& sequence, std::uint8_t* key,
                  std::uint8_t* plaintext) {
    if (index == CoverageRecords || index == CoverageRecords + 1) {
        const std::uint8_t fill = index == CoverageRecords ? 0x00 : 0xFF;
        std::memset(key, fill, static_cast<std::size_t>(keyBytes));
        std::memset(plaintext, fill, BlockBytes);
        return;
    }
    for (int k = 0; k < keyBytes; ++k) {
        key[k] = nextByte(sequence);
    }
    for (int k = 0; k < BlockBytes; ++k) {
        plaintext[k] = index < CoverageRecords ? static_cast<std::uint8_t>(key[k] ^ (16 * index + k))
                                               : nextByte(sequence);
    }
}

std::string tableText(std::int32_t keyLen) {
    Sequence sequence{0x5EED0000u + static_cast<std::uint64_t>(keyLen)};
    const int keyBytes = keyLen / 8;
    std::string out;
    for (int record = 0; record < Records; ++record) {
        std::uint8_t key[32];
        std::uint8_t plaintext[BlockBytes];
        std::uint8_t block[BlockBytes];
        chooseRecord(record % HalfRecords, keyBytes, sequence, key, plaintext);
        if (record < HalfRecords) {
            std::memcpy(block, plaintext, BlockBytes);
        } else {
            encrypt(keyLen, key, plaintext, block);
        }
        appendHex(out, key, keyBytes, false);
        appendHex(out, block, BlockBytes, true);
        out += "\r\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-tables DIRECTORY\n");
        return 2;
    }
    for (const std::int32_t keyLen : {128, 192, 256}) {
        const std::string path = std::string(argv[1]) + "/table." + std::to_string(keyLen);
        const std::string text = tableText(keyLen);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::perror(path.c_str());
            return 1;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (std::fclose(file) != 0 || !written) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
