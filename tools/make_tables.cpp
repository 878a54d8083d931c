// make-tables [-b|--block-bits B] DIRECTORY: writes the project's table files.
// Without --block-bits it writes all three sets: table.128, table.192 and
// table.256 of 128-bit blocks into DIRECTORY, those of 192- and 256-bit blocks
// into DIRECTORY/block192 and DIRECTORY/block256 (data/ in the repository).
// With --block-bits B it writes the three files of block length B into
// DIRECTORY itself.
//
// Each file holds 128 records: the key as K/4 upper-case hexadecimal digits,
// then for each of the B/8 block bytes a space and two upper-case digits,
// CR LF. Records 1 to 64 carry a plaintext, records 65 to 128 a ciphertext,
// which is computed here with the project's own cipher from a chosen
// plaintext.
//
// The records are chosen so that the Tables KAT reads every entry of the
// cipher's tables that it can reach:
// - the first ceil(256 / (B/8)) records (16, 11, 8 for B = 128, 192, 256) set
//   byte k of record r + 1 to (B/8 r + k) mod 256 after round key 0, the input
//   of the first substitution: the first round's S inputs run through all 256
//   values, and so do the inputs of the first column mixing, which are those
//   S values moved by the row shift; with the coefficient 0x02 these reach
//   every Logtable entry from 1 to 255 and every Alogtable entry from 0 to
//   254, all that the multiplication can reach. Round key 0 is the first B/8
//   bytes of the expanded key, which for B > K runs past the key itself;
// - the same records of the second half do this for the plaintext the
//   decryption ends with: the last inverse substitution outputs, and so its
//   Si inputs, run through all 256 values;
// - every key expansion consumes every round constant its pair of lengths
//   reaches (10, 8, 7 with 128-bit blocks; 19, 12, 11 with 192-bit blocks;
//   29, 19, 14 with 256-bit blocks, for 128-, 192-, 256-bit keys);
// - the two records after those are the all-zero and all-one key and block;
//   the rest are pseudo-random from a fixed seed, so the files never change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/argument_faults.h"
#include "app/help_formatter.h"
#include "app/option_checks.h"
#include "app/usage_message.h"
#include "cipher_api/cipher_api.h"
#include "rijndael_version.h"

namespace {

using namespace rijndael;

constexpr int Records = 128;
constexpr int HalfRecords = 64;
constexpr std::int32_t KeyLengths[] = {128, 192, 256};
constexpr std::int32_t BlockLengths[] = {128, 192, 256};
constexpr int UsageErrorExit = 2;

CLI::Validator checkedBy(std::string (*check)(const std::string&)) {
    return CLI::Validator([check](std::string& value) { return check(value); }, "");
}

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

// One seed per pair of lengths; the 128-bit-block seeds are those the files
// in data/ were first made with.
std::uint64_t seedFor(std::int32_t blockBits, std::int32_t keyBits) {
    return 0x5EED0000u + static_cast<std::uint64_t>(blockBits - 128) * 0x200u +
           static_cast<std::uint64_t>(keyBits);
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

struct Lengths {
    std::int32_t blockBits;
    std::int32_t keyBits;
    int blockBytes() const { return blockBits / 8; }
    int keyBytes() const { return keyBits / 8; }
    // Records of each half that run the substitution inputs through all values.
    int coverageRecords() const { return (256 + blockBytes() - 1) / blockBytes(); }
};

KeyInstance encryptionKey(const Lengths& lengths, const std::uint8_t* keyBytes) {
    std::string keyText;
    appendHex(keyText, keyBytes, lengths.keyBytes(), false);
    KeyInstance key{};
    key.blockLen = lengths.blockBits;
    const std::int32_t made = makeKey(&key, DIR_ENCRYPT, lengths.keyBits, keyText.c_str());
    if (made != RESULT_OK) {
        fail("makeKey failed", made);
    }
    return key;
}

void encrypt(const Lengths& lengths, const std::uint8_t* keyBytes, const std::uint8_t* plaintext,
             std::uint8_t* ciphertext) {
    KeyInstance key = encryptionKey(lengths, keyBytes);
    CipherInstance cipher{};
    cipher.blockLen = lengths.blockBits;
    const std::int32_t init = cipherInit(&cipher, MODE_ECB, nullptr);
    if (init != RESULT_OK) {
        fail("cipherInit failed", init);
    }
    const std::int32_t done = blockEncrypt(&cipher, &key, plaintext, lengths.blockBits, ciphertext);
    if (done != lengths.blockBits) {
        fail("blockEncrypt failed", done);
    }
}

// The key and plaintext of record `index` (0 .. 63) of one half.
void chooseRecord(const Lengths& lengths, int index, Sequence& sequence, std::uint8_t* key,
                  std::uint8_t* plaintext) {
    const int coverage = lengths.coverageRecords();
    const int blockBytes = lengths.blockBytes();
    if (index == coverage || index == coverage + 1) {
        const std::uint8_t fill = index == coverage ? 0x00 : 0xFF;
        std::memset(key, fill, static_cast<std::size_t>(lengths.keyBytes()));
        std::memset(plaintext, fill, static_cast<std::size_t>(blockBytes));
        return;
    }
    for (int k = 0; k < lengths.keyBytes(); ++k) {
        key[k] = nextByte(sequence);
    }
    if (index >= coverage) {
        for (int k = 0; k < blockBytes; ++k) {
            plaintext[k] = nextByte(sequence);
        }
        return;
    }
    const KeyInstance expanded = encryptionKey(lengths, key);
    for (int k = 0; k < blockBytes; ++k) {
        const std::uint8_t roundKey = expanded.keySchedule[0][k % 4][k / 4];
        plaintext[k] = static_cast<std::uint8_t>(roundKey ^ ((blockBytes * index + k) & 0xFF));
    }
}

std::string tableText(const Lengths& lengths) {
    Sequence sequence{seedFor(lengths.blockBits, lengths.keyBits)};
    const int blockBytes = lengths.blockBytes();
    std::string out;
    for (int record = 0; record < Records; ++record) {
        std::uint8_t key[MaxKeyBytes];
        std::uint8_t plaintext[MaxBlockBytes];
        std::uint8_t block[MaxBlockBytes];
        chooseRecord(lengths, record % HalfRecords, sequence, key, plaintext);
        if (record < HalfRecords) {
            std::memcpy(block, plaintext, static_cast<std::size_t>(blockBytes));
        } else {
            encrypt(lengths, key, plaintext, block);
        }
        appendHex(out, key, lengths.keyBytes(), false);
        appendHex(out, block, blockBytes, true);
        out += "\r\n";
    }
    return out;
}

bool writeSet(std::int32_t blockBits, const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "make-tables: %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    for (const std::int32_t keyBits : KeyLengths) {
        const std::string path = (dir / ("table." + std::to_string(keyBits))).string();
        const std::string text = tableText({blockBits, keyBits});
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            std::perror(path.c_str());
            return false;
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (std::fclose(file) != 0 || !written) {
            std::perror(path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory;
    int blockBits = 0;
    CLI::App app{
        "Writes the table files that the Tables KAT reads: table.128, table.192 and "
        "table.256 of each block length.",
        "make-tables"};
    rijndael::useHelpFormatter(app);
    const std::string version = std::string("make-tables ") + rijndael::ProgramVersion;
    app.set_help_flag("-h,--help", "print this help, then exit");
    app.set_version_flag("--version", version, "print \"" + version + "\", then exit");
    app.footer(
        "Exit codes: 0 all files written, 1 a file cannot be written (the reason is on "
        "standard error), 2 usage error.");
    app.add_option("-b,--block-bits", blockBits,
                   "only the set for blocks of B bits (128, 192 or 256), into DIRECTORY itself")
        ->type_name("B")
        ->check(checkedBy(rijndael::checkBlockBits));
    app.add_option("DIRECTORY", directory,
                   "the 128-bit set goes here, the others into DIRECTORY/block192 and "
                   "DIRECTORY/block256; made with its parents when missing")
        ->type_name("")
        ->required()
        ->check(checkedBy(rijndael::checkOutputDir));

    const auto usageError = [](const std::string& what) {
        std::fputs(rijndael::usageMessage("make-tables", what, "make-tables --help").c_str(), stderr);
        return UsageErrorExit;
    };
    if (const auto fault = rijndael::findArgumentFault(app, argc, argv)) {
        return usageError(fault->what);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help or --version
        return app.exit(done, std::cout, std::cerr);
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    }

    if (blockBits != 0) {
        return writeSet(blockBits, directory) ? 0 : 1;
    }
    const std::filesystem::path dir = directory;
    for (const std::int32_t length : BlockLengths) {
        const std::filesystem::path setDir = length == 128 ? dir : dir / ("block" + std::to_string(length));
        if (!writeSet(length, setDir)) {
            return 1;
        }
    }
    return 0;
}
