/*
 * Runs three kinds of checks on a cipher through its CipherImplementation: fixed calls with a
 * known expected result, random round trips, and multi-block runs with varied buffer placement.
 * Cases are identified by an index, and the same request and index rebuild the same case, so one
 * can be repeated alone. The run functions only store results and output bytes; nothing here
 * compares them with the expected values. Each run makes its own Instances, so no key or cipher
 * instance passes from one to the next.
 */
#include "plugin_host/extra_checks.h"

#include <cstring>
#include <random>

#include "cipher_api/cipher_api.h"
#include "text/hex.h"

namespace rijndael::plugin {

namespace {

// 32 hexadecimal digits, the text of a 128-bit key; one CBC entry also passes it as the IV of a
// 128-bit block.
const char* const ZeroKey = "00000000000000000000000000000000";

// One call of the table on fresh 128-bit instances; `in` is a zero block.
using Call = std::int32_t (*)(const CipherImplementation& c, Instances& in);

struct Entry {
    ConformanceCall call;
    Call make;
};

// Shared by the entries of the table and separate in each thread. The room for two blocks covers
// the entry that passes 200 bits, which is 25 bytes.
thread_local std::uint8_t block[2 * MaxBlockBytes];
thread_local std::uint8_t out[2 * MaxBlockBytes];

// The entries drop this result: the value they return is that of their last call, the one under
// test.
std::int32_t readyKey(const CipherImplementation& c, Instances& in, std::uint8_t direction) {
    return c.makeKey(in.key(), direction, 128, ZeroKey);
}

// The first flag marks calls that pass a null pointer, the second those whose expected value is a
// count of bits and not a code. Position is the index callers use, so a new entry in the middle
// renumbers those after it. The null-pointer entries all stand at the end, which gives the others
// the same index whether or not null pointers are asked for.
const Entry Calls[] = {
    {{"makeKey with direction 2", false, false, ERR_KEY_DIRECTION,
      "make_key: direction other than RV_DIR_ENCRYPT and RV_DIR_DECRYPT: RV_ERR_KEY_DIRECTION"},
     [](const CipherImplementation& c, Instances& in) { return c.makeKey(in.key(), 2, 128, ZeroKey); }},
    {{"makeKey with a key length of 100 bits", false, false, ERR_KEY_MATERIAL,
      "make_key: key length other than 128, 192, 256: RV_ERR_KEY_MATERIAL"},
     [](const CipherImplementation& c, Instances& in) {
         return c.makeKey(in.key(), DIR_ENCRYPT, 100, ZeroKey);
     }},
    {{"makeKey with a key text holding 'G'", false, false, ERR_KEY_MATERIAL,
      "make_key: a key text with a character other than 0-9, a-f, A-F: RV_ERR_KEY_MATERIAL"},
     [](const CipherImplementation& c, Instances& in) {
         return c.makeKey(in.key(), DIR_ENCRYPT, 128, "000000000000000G0000000000000000");
     }},
    {{"cipherInit with mode 4", false, false, ERR_CIPHER_MODE,
      "cipher_init: any other mode: RV_ERR_CIPHER_MODE"},
     [](const CipherImplementation& c, Instances& in) { return c.cipherInit(in.instance(), 4, nullptr); }},
    {{"cipherInit in CBC mode with an IV text holding 'x'", false, false, ERR_CIPHER_INSTANCE,
      "cipher_init: an IV text with a character that is no hexadecimal digit: RV_ERR_CIPHER_INSTANCE"},
     [](const CipherImplementation& c, Instances& in) {
         return c.cipherInit(in.instance(), MODE_CBC, "0000x000000000000000000000000000");
     }},
    {{"cipherInit with the reserved mode 3", false, false, RESULT_OK,
      "cipher_init: RV_RESULT_OK for RV_MODE_ECB, RV_MODE_CBC and RV_MODE_RESERVED"},
     [](const CipherImplementation& c, Instances& in) { return c.cipherInit(in.instance(), 3, nullptr); }},
    {{"blockEncrypt in the reserved mode 3", false, false, ERR_CIPHER_STATE,
      "block_encrypt: in RV_MODE_RESERVED: RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_ENCRYPT);
         c.cipherInit(in.instance(), 3, nullptr);
         return c.blockEncrypt(in.instance(), in.key(), block, 128, out);
     }},
    {{"blockEncrypt with a decryption key", false, false, ERR_KEY_MATERIAL,
      "block_encrypt: with a decryption key: RV_ERR_KEY_MATERIAL"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_DECRYPT);
         c.cipherInit(in.instance(), MODE_ECB, nullptr);
         return c.blockEncrypt(in.instance(), in.key(), block, 128, out);
     }},
    {{"blockDecrypt with an encryption key", false, false, ERR_CIPHER_STATE,
      "block_decrypt: with an encryption key: RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_ENCRYPT);
         c.cipherInit(in.instance(), MODE_ECB, nullptr);
         return c.blockDecrypt(in.instance(), in.key(), block, 128, out);
     }},
    {{"blockEncrypt with a key for 192-bit blocks and a cipher for 128-bit blocks", false, false,
      ERR_CIPHER_STATE,
      "block_encrypt: with key and cipher set to different block lengths: RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances& in) {
         // The instances are made for 128-bit blocks; only the key is switched to 192, ahead of
         // makeKey, so that key and cipher disagree when blockEncrypt gets them.
         c.setKeyBlockLength(in.key(), 192);
         readyKey(c, in, DIR_ENCRYPT);
         c.cipherInit(in.instance(), MODE_ECB, nullptr);
         return c.blockEncrypt(in.instance(), in.key(), block, 128, out);
     }},
    {{"blockEncrypt with a key instance never made", false, false, ERR_KEY_MATERIAL,
      "block_encrypt: with a key instance never made (all zero): RV_ERR_KEY_MATERIAL"},
     [](const CipherImplementation& c, Instances& in) {
         // No makeKey here: the key stays as Instances left it, while the cipher is initialised so
         // that the key is all that is missing.
         c.cipherInit(in.instance(), MODE_ECB, nullptr);
         return c.blockEncrypt(in.instance(), in.key(), block, 128, out);
     }},
    {{"blockEncrypt with a cipher instance never initialised", false, false, ERR_CIPHER_STATE,
      "block_encrypt: with a cipher instance never initialised (mode 0): RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_ENCRYPT);
         return c.blockEncrypt(in.instance(), in.key(), block, 128, out);
     }},
    {{"blockEncrypt of 100 bits (less than a block)", false, true, 0,
      "block_encrypt: for an input shorter than a block, 0"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_ENCRYPT);
         c.cipherInit(in.instance(), MODE_ECB, nullptr);
         return c.blockEncrypt(in.instance(), in.key(), block, 100, out);
     }},
    {{"blockDecrypt of 200 bits (a block and a part)", false, true, 128,
      "block_decrypt: the bits processed, input_bits rounded down to whole blocks (a block and a part: 128)"},
     [](const CipherImplementation& c, Instances& in) {
         // 200 bits hold one block of 128 and 72 bits over, hence the expected 128.
         readyKey(c, in, DIR_DECRYPT);
         c.cipherInit(in.instance(), MODE_CBC, ZeroKey);
         return c.blockDecrypt(in.instance(), in.key(), block, 200, out);
     }},
    {{"makeKey with a null key instance", true, false, ERR_KEY_INSTANCE,
      "make_key: (null) key instance: RV_ERR_KEY_INSTANCE"},
     [](const CipherImplementation& c, Instances&) { return c.makeKey(nullptr, DIR_ENCRYPT, 128, ZeroKey); }},
    {{"makeKey with a null key text", true, false, ERR_KEY_MATERIAL,
      "make_key: (null) key text: RV_ERR_KEY_MATERIAL"},
     [](const CipherImplementation& c, Instances& in) {
         return c.makeKey(in.key(), DIR_ENCRYPT, 128, nullptr);
     }},
    {{"cipherInit with a null cipher instance", true, false, ERR_CIPHER_STATE,
      "cipher_init: (null) cipher instance: RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances&) { return c.cipherInit(nullptr, MODE_ECB, nullptr); }},
    {{"blockEncrypt with a null cipher instance", true, false, ERR_CIPHER_STATE,
      "block_encrypt: (null) cipher instance: RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_ENCRYPT);
         return c.blockEncrypt(nullptr, in.key(), block, 128, out);
     }},
    {{"blockEncrypt with a null key instance", true, false, ERR_KEY_MATERIAL,
      "block_encrypt: (null) key instance: RV_ERR_KEY_MATERIAL"},
     [](const CipherImplementation& c, Instances& in) {
         c.cipherInit(in.instance(), MODE_ECB, nullptr);
         return c.blockEncrypt(in.instance(), nullptr, block, 128, out);
     }},
    {{"blockDecrypt with a null cipher instance", true, false, ERR_CIPHER_STATE,
      "block_decrypt: (null) cipher instance: RV_ERR_CIPHER_STATE"},
     [](const CipherImplementation& c, Instances& in) {
         readyKey(c, in, DIR_DECRYPT);
         return c.blockDecrypt(nullptr, in.key(), block, 128, out);
     }},
};
constexpr int CallCount = static_cast<int>(sizeof Calls / sizeof Calls[0]);
// runConformanceCalls stores one result per entry, so a table that outgrows the limit must stop
// the build.
static_assert(CallCount <= MaxConformanceCalls);

// The index into Calls of entry `index` of the table asked for.
int entryOf(int index, bool nullPointers) {
    // seen counts the entries kept so far and is compared before it is raised, so index 0 is the
    // first kept entry. An index beyond the last kept one ends at entry 0, so callers stay below
    // conformanceCallCount for the same nullPointers value.
    for (int k = 0, seen = 0; k < CallCount; ++k) {
        if (!nullPointers && Calls[k].call.nullPointer) continue;
        if (seen++ == index) return k;
    }
    return 0;
}

// Needs room for digits + 1 characters because of the terminator. Each digit takes one draw and
// uses its low four bits, so 32 digits advance the generator by 32.
void randomHex(std::mt19937_64& random, char* text, int digits) {
    static const char Digits[] = "0123456789ABCDEF";
    for (int k = 0; k < digits; ++k) text[k] = Digits[random() & 15];
    text[digits] = '\0';
}

}  // namespace

int conformanceCallCount(bool nullPointers) {
    int count = 0;
    for (const Entry& entry : Calls) count += nullPointers || !entry.call.nullPointer ? 1 : 0;
    return count;
}

const ConformanceCall& conformanceCall(int index, bool nullPointers) {
    return Calls[entryOf(index, nullPointers)].call;
}

std::int32_t runConformanceCall(const CipherImplementation& cipher, int index, bool nullPointers) {
    Instances in(cipher, 128);
    return Calls[entryOf(index, nullPointers)].make(cipher, in);
}

void runConformanceCalls(const CipherImplementation& cipher, const ConformanceRequest& request,
                         ConformanceResults& results) {
    results.count = conformanceCallCount(request.nullPointers);
    for (int k = 0; k < results.count; ++k) {
        results.results[k] = runConformanceCall(cipher, k, request.nullPointers);
    }
}

// Numbers without a name, such as the bit counts 0 and 128, come out as plain digits.
std::string resultText(std::int32_t result) {
    switch (result) {
        case RESULT_OK: return "RESULT_OK (1)";
        case ERR_KEY_DIRECTION: return "ERR_KEY_DIRECTION (-1)";
        case ERR_KEY_MATERIAL: return "ERR_KEY_MATERIAL (-2)";
        case ERR_KEY_INSTANCE: return "ERR_KEY_INSTANCE (-3)";
        case ERR_CIPHER_MODE: return "ERR_CIPHER_MODE (-4)";
        case ERR_CIPHER_STATE: return "ERR_CIPHER_STATE (-5)";
        case ERR_CIPHER_INSTANCE: return "ERR_CIPHER_INSTANCE (-7)";
        default: return std::to_string(result);
    }
}

RandomCase randomCase(const RandomRequest& request, int index) {
    // One generator per case, from the seed and the case, so that a case is
    // the same whichever cases come before it.
    std::seed_seq seeds{static_cast<std::uint32_t>(request.seed),
                        static_cast<std::uint32_t>(request.seed >> 32),
                        static_cast<std::uint32_t>(request.keyLen),
                        static_cast<std::uint32_t>(request.blockLen), static_cast<std::uint32_t>(index)};
    // The order of the draws is part of a case: an added, removed or moved draw changes what a
    // seed and index stand for. The sequences of seed_seq and mt19937_64 are fixed by the C++
    // standard, and masks and remainders take the place of library distributions, whose results
    // may differ between libraries.
    std::mt19937_64 random(seeds);
    RandomCase c;
    randomHex(random, c.keyText, request.keyLen / 4);
    randomHex(random, c.ivText, request.blockLen / 4);
    c.cbc = (random() & 1) != 0;
    // Taken from the index and not drawn, so that even cases run apart and odd ones in place.
    c.inPlace = index % 2 == 1;
    // The remainder runs from 0 to MaxRandomBlocks - 1, so there is at least one block; 3 blocks
    // of 192 bits fill 72 message bytes.
    c.blocks = static_cast<std::int32_t>(1 + random() % MaxRandomBlocks);
    for (int k = 0; k < c.blocks * request.blockLen / 8; ++k)
        c.message[k] = static_cast<std::uint8_t>(random());
    return c;
}

// Encrypts the message, then decrypts the ciphertext just produced, with the same key text, mode
// and IV. Decryption runs whatever encryption returned; the caller finds both results in outcome.
void runRandomCase(const CipherImplementation& cipher, const RandomRequest& request, const RandomCase& c,
                   RandomOutcome& outcome) {
    const std::int32_t bits = c.blocks * request.blockLen;
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    const std::uint8_t mode = c.cbc ? MODE_CBC : MODE_ECB;
    {
        // This scope ends the encrypting instances before the decrypting ones are made, so the
        // second half starts from the IV text and not from a chaining value left over.
        Instances in(cipher, request.blockLen);
        cipher.makeKey(in.key(), DIR_ENCRYPT, request.keyLen, c.keyText);
        cipher.cipherInit(in.instance(), mode, c.cbc ? c.ivText : nullptr);
        if (c.inPlace) {
            // The call overwrites its input, so it works on a copy and c.message stays available
            // for comparison.
            std::memcpy(outcome.ciphertext, c.message, bytes);
            outcome.encrypted =
                cipher.blockEncrypt(in.instance(), in.key(), outcome.ciphertext, bits, outcome.ciphertext);
        } else {
            outcome.encrypted =
                cipher.blockEncrypt(in.instance(), in.key(), c.message, bits, outcome.ciphertext);
        }
    }
    Instances in(cipher, request.blockLen);
    cipher.makeKey(in.key(), DIR_DECRYPT, request.keyLen, c.keyText);
    cipher.cipherInit(in.instance(), mode, c.cbc ? c.ivText : nullptr);
    if (c.inPlace) {
        std::memcpy(outcome.plaintext, outcome.ciphertext, bytes);
        outcome.decrypted =
            cipher.blockDecrypt(in.instance(), in.key(), outcome.plaintext, bits, outcome.plaintext);
    } else {
        outcome.decrypted =
            cipher.blockDecrypt(in.instance(), in.key(), outcome.ciphertext, bits, outcome.plaintext);
    }
}

const char* arrangementName(Arrangement arrangement) {
    switch (arrangement) {
        case Arrangement::Apart: return "apart";
        case Arrangement::InPlace: return "in place";
        case Arrangement::MisalignedApart: return "apart at odd addresses";
        case Arrangement::MisalignedInPlace: return "in place at an odd address";
    }
    return "";
}

int multiBlockCaseCount(const MultiBlockRequest& request) {
    // Arrangements times two directions, two modes and the block counts: 16 or 8 times
    // MaxMultiBlocks. This must match how multiBlockCase takes the index apart.
    return (request.misaligned ? 4 : 2) * 2 * 2 * MaxMultiBlocks;
}

// Case index: blocks fastest, then the mode, the direction, the arrangement.
MultiBlockCase multiBlockCase(const MultiBlockRequest& request, int index) {
    std::seed_seq seeds{0x6d756c74u, static_cast<std::uint32_t>(request.keyLen),
                        static_cast<std::uint32_t>(request.blockLen), static_cast<std::uint32_t>(index)};
    std::mt19937_64 random(seeds);
    MultiBlockCase c;
    // Each divisor is the product of the faster parts. With M for MaxMultiBlocks and M above 2,
    // index 5M + 2 gives 3 blocks, CBC since 5 is odd, encryption since (5M + 2) / 2M is 2, and
    // arrangement 1. Without misaligned the index stays below 8M, so the arrangement is 0 or 1.
    c.blocks = 1 + index % MaxMultiBlocks;
    c.cbc = (index / MaxMultiBlocks) % 2 == 1;
    c.decrypting = (index / (2 * MaxMultiBlocks)) % 2 == 1;
    c.arrangement = static_cast<Arrangement>(index / (4 * MaxMultiBlocks));
    randomHex(random, c.keyText, request.keyLen / 4);
    randomHex(random, c.ivText, request.blockLen / 4);
    for (int k = 0; k < c.blocks * request.blockLen / 8; ++k)
        c.input[k] = static_cast<std::uint8_t>(random());
    return c;
}

void runMultiBlockCase(const CipherImplementation& cipher, const MultiBlockRequest& request,
                       const MultiBlockCase& c, MultiBlockOutcome& outcome) {
    // Odd offsets from an alignment of 64, different for input and output.
    alignas(64) static thread_local std::uint8_t inRoom[MaxMultiBlocks * MaxBlockBytes + 64];
    // The 64 spare bytes take up the offset of 1 or 3, so a case of full length still fits.
    alignas(64) static thread_local std::uint8_t outRoom[MaxMultiBlocks * MaxBlockBytes + 64];
    const std::int32_t bits = c.blocks * request.blockLen;
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    Instances in(cipher, request.blockLen);
    cipher.makeKey(in.key(), c.decrypting ? DIR_DECRYPT : DIR_ENCRYPT, request.keyLen, c.keyText);
    cipher.cipherInit(in.instance(), c.cbc ? MODE_CBC : MODE_ECB, c.cbc ? c.ivText : nullptr);
    const bool odd =
        c.arrangement == Arrangement::MisalignedApart || c.arrangement == Arrangement::MisalignedInPlace;
    std::uint8_t* source = inRoom + (odd ? 1 : 0);
    std::uint8_t* target = inPlace(c.arrangement) ? source : outRoom + (odd ? 3 : 0);
    // The input is copied in on each run, which also leaves c.input untouched when the cipher
    // works in place.
    std::memcpy(source, c.input, bytes);
    // The buffers outlive the call, so without this, bytes the cipher did not write could still
    // show the output of an earlier case.
    if (!inPlace(c.arrangement)) std::memset(target, 0, bytes);
    const auto operation = c.decrypting ? cipher.blockDecrypt : cipher.blockEncrypt;
    outcome.result = operation(in.instance(), in.key(), source, bits, target);
    std::memcpy(outcome.output, target, bytes);
}

}  // namespace rijndael::plugin
