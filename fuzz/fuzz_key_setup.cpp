// Fuzz target: makeKey and cipherInit on arbitrary texts, directions, modes and
// lengths, called in any order on the same two instances as a caller may do.
// Every call is checked against a model of its result and of what the instance
// holds afterwards; a key that makeKey accepts is checked for the round keys
// it must hold and, for 128-bit blocks, against an independent AES.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "cipher_api/cipher_api.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace rijndael;
using namespace rijndael::fuzz;

// What the key instance must hold after the calls so far.
struct KeyModel {
    std::uint8_t direction = 0;
    std::int32_t keyLen = 0;
    std::string text;  // keyMaterial up to its NUL
};

// Whether bytes [from, to) of two instance images are equal: catches writes
// past a field into the padding or the field after it, which AddressSanitizer
// cannot see inside one object.
bool unchangedFrom(const void* now, const void* before, std::size_t from, std::size_t to) {
    return std::memcmp(static_cast<const char*>(now) + from, static_cast<const char*>(before) + from,
                       to - from) == 0;
}

char charAt(const std::string& text, std::size_t i) {
    return i < text.size() ? text[i] : '\0';
}

// Decodes up to `count` bytes by the pair rule; returns how many were decoded
// before the first invalid character (count when there is none).
int decodePairs(const std::string& text, int count, std::uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        int high = hexDigitValue(charAt(text, 2 * std::size_t(i)));
        if (high < 0) return i;
        int low = hexDigitValue(charAt(text, 2 * std::size_t(i) + 1));
        if (low < 0) return i;
        out[i] = std::uint8_t(high << 4 | low);
    }
    return count;
}

// A key accepted with supported lengths: its first Nk expanded columns are the
// key bytes column by column, encryption then decryption restores a block, and
// for 128-bit blocks the ciphertext is AES's.
void checkAcceptedKey(const KeyInstance& key, const std::uint8_t* keyBytes, FuzzedDataProvider& in) {
    const int Nk = key.keyLen / 32;
    const int Nb = key.blockLen / 32;
    for (int t = 0; t < Nk; ++t) {
        for (int r = 0; r < 4; ++r) {
            FUZZ_CHECK(key.keySchedule[t / Nb][r][t % Nb] == keyBytes[4 * t + r],
                       "keyLen %d blockLen %d: expanded column %d row %d is %02X, key byte %d is %02X",
                       key.keyLen, key.blockLen, t, r, key.keySchedule[t / Nb][r][t % Nb], 4 * t + r,
                       keyBytes[4 * t + r]);
        }
    }

    KeyInstance encryptKey = key;
    encryptKey.direction = DIR_ENCRYPT;
    KeyInstance decryptKey = key;
    decryptKey.direction = DIR_DECRYPT;
    CipherInstance ecb{};
    ecb.blockLen = key.blockLen;
    FUZZ_CHECK(cipherInit(&ecb, MODE_ECB, nullptr) == RESULT_OK, "cipherInit(MODE_ECB, no IV) refused");

    std::uint8_t block[32] = {};
    in.ConsumeData(block, sizeof block);
    std::uint8_t cipherText[32] = {};
    std::uint8_t plainText[32] = {};
    const int bytes = key.blockLen / 8;
    FUZZ_CHECK(blockEncrypt(&ecb, &encryptKey, block, key.blockLen, cipherText) == key.blockLen,
               "blockEncrypt of one block with an accepted key failed");
    FUZZ_CHECK(blockDecrypt(&ecb, &decryptKey, cipherText, key.blockLen, plainText) == key.blockLen,
               "blockDecrypt of one block with an accepted key failed");
    FUZZ_CHECK(std::memcmp(plainText, block, std::size_t(bytes)) == 0,
               "key %s: decryption gives %s, the plaintext was %s", key.keyMaterial,
               hex(plainText, std::size_t(bytes)).c_str(), hex(block, std::size_t(bytes)).c_str());

    if (key.blockLen == 128) {
        std::uint8_t expected[16];
        aesProcess(true, false, keyBytes, key.keyLen, nullptr, block, 16, expected);
        FUZZ_CHECK(std::memcmp(cipherText, expected, 16) == 0, "key %s: ciphertext %s, AES gives %s",
                   key.keyMaterial, hex(cipherText, 16).c_str(), hex(expected, 16).c_str());
    }
}

void fuzzMakeKey(FuzzedDataProvider& in, KeyInstance* key, KeyModel& model) {
    const std::uint8_t direction = in.ConsumeBool() ? in.ConsumeIntegral<std::uint8_t>()
                                                    : in.PickValueInArray({DIR_ENCRYPT, DIR_DECRYPT});
    const std::int32_t keyLen = pickLength(in);
    std::string text = pickHexText(in, test::isSupportedLength(keyLen) ? keyLen / 4 : MaxKeyTextLength);
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
        text.clear();  // falls back to the text stored before
    }
    const bool nullText = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const auto heap = heapText(text);
    const std::string asSeen(heap.get());  // up to the first NUL

    KeyInstance before;
    std::memcpy(&before, key, sizeof before);

    std::int32_t expected = RESULT_OK;
    bool scheduleWritten = false;
    std::uint8_t keyBytes[32] = {};
    if (direction != DIR_ENCRYPT && direction != DIR_DECRYPT) {
        expected = ERR_KEY_DIRECTION;
    } else {
        model.direction = direction;
        if (!test::isSupportedLength(keyLen)) {
            expected = ERR_KEY_MATERIAL;
        } else {
            model.keyLen = keyLen;
            if (nullText) {
                expected = ERR_KEY_MATERIAL;
            } else if (!asSeen.empty()) {
                model.text = asSeen.substr(0, std::size_t(keyLen / 4));
            }
            if (expected != RESULT_OK || decodePairs(model.text, keyLen / 8, keyBytes) < keyLen / 8) {
                expected = ERR_KEY_MATERIAL;
            } else {
                scheduleWritten = test::isSupportedLength(key->blockLen);
            }
        }
    }

    const std::int32_t result = makeKey(key, direction, keyLen, nullText ? nullptr : heap.get());
    FUZZ_CHECK(result == expected,
               "makeKey(direction %u, keyLen %d, \"%s\"%s) on blockLen %d returned %d, expected %d",
               direction, keyLen, asSeen.c_str(), nullText ? " passed as null" : "", key->blockLen, result,
               expected);
    FUZZ_CHECK(key->direction == model.direction && key->keyLen == model.keyLen,
               "after makeKey: direction %u keyLen %d, expected %u and %d", key->direction, key->keyLen,
               model.direction, model.keyLen);
    FUZZ_CHECK(unchangedFrom(key, &before, offsetof(KeyInstance, keyMaterial) + sizeof key->keyMaterial,
                             offsetof(KeyInstance, keySchedule)),
               "makeKey wrote past keyMaterial or changed blockLen (%d, was %d)", key->blockLen,
               before.blockLen);
    const std::size_t stored = strnlen(key->keyMaterial, sizeof key->keyMaterial);
    FUZZ_CHECK(stored < sizeof key->keyMaterial && std::string(key->keyMaterial, stored) == model.text,
               "keyMaterial holds \"%.*s\", expected \"%s\"", int(stored), key->keyMaterial,
               model.text.c_str());
    if (expected == ERR_KEY_DIRECTION || nullText) {
        FUZZ_CHECK(std::memcmp(key->keyMaterial, before.keyMaterial, sizeof before.keyMaterial) == 0,
                   "a refused direction changed keyMaterial");
    }
    if (scheduleWritten) {
        checkAcceptedKey(*key, keyBytes, in);
    } else {
        FUZZ_CHECK(std::memcmp(key->keySchedule, before.keySchedule, sizeof before.keySchedule) == 0,
                   "makeKey returned %d on blockLen %d and changed the key schedule", result, key->blockLen);
    }
}

void fuzzCipherInit(FuzzedDataProvider& in, CipherInstance* cipher) {
    const std::uint8_t mode =
        in.ConsumeBool() ? in.ConsumeIntegral<std::uint8_t>() : in.ConsumeIntegralInRange<std::uint8_t>(0, 4);
    const bool noIV = in.ConsumeIntegralInRange<int>(0, 5) == 0;
    const int digits = cipher->blockLen > 0 ? std::min(cipher->blockLen / 4, 64) : 32;
    const auto heap = heapText(pickHexText(in, digits));
    const std::string asSeen(heap.get());

    CipherInstance before;
    std::memcpy(&before, cipher, sizeof before);
    std::uint8_t expectedIV[sizeof cipher->IV];
    std::memcpy(expectedIV, cipher->IV, sizeof expectedIV);
    std::uint8_t expectedMode = cipher->mode;

    std::int32_t expected = RESULT_OK;
    if (mode != MODE_ECB && mode != MODE_CBC && mode != MODE_RESERVED) {
        expected = ERR_CIPHER_MODE;
    } else {
        expectedMode = mode;
        // A block longer than the IV field decodes only as many bytes as fit.
        const int count = std::min(cipher->blockLen / 8, int(sizeof cipher->IV));
        if (!noIV && count > 0 && decodePairs(asSeen, count, expectedIV) < count) {
            expected = ERR_CIPHER_INSTANCE;
        }
    }

    const std::int32_t result = cipherInit(cipher, mode, noIV ? nullptr : heap.get());
    FUZZ_CHECK(
        unchangedFrom(cipher, &before, offsetof(CipherInstance, IV) + sizeof cipher->IV, sizeof before),
        "cipherInit wrote past the IV field or changed blockLen (%d, was %d)", cipher->blockLen,
        before.blockLen);
    FUZZ_CHECK(result == expected, "cipherInit(mode %u, %s\"%s\") on blockLen %d returned %d, expected %d",
               mode, noIV ? "null, " : "", asSeen.c_str(), cipher->blockLen, result, expected);
    FUZZ_CHECK(cipher->mode == expectedMode, "mode is %u, expected %u", cipher->mode, expectedMode);
    FUZZ_CHECK(std::memcmp(cipher->IV, expectedIV, sizeof expectedIV) == 0, "IV is %s, expected %s",
               hex(cipher->IV, sizeof cipher->IV).c_str(), hex(expectedIV, sizeof expectedIV).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    FUZZ_CHECK(makeKey(nullptr, DIR_ENCRYPT, 128, "00000000000000000000000000000000") == ERR_KEY_INSTANCE,
               "makeKey on a null instance");
    FUZZ_CHECK(cipherInit(nullptr, MODE_ECB, nullptr) == ERR_CIPHER_STATE, "cipherInit on a null instance");

    // Heap instances of exactly their size: a write past either is reported.
    auto key = std::make_unique<KeyInstance>();
    auto cipher = std::make_unique<CipherInstance>();
    KeyModel model;
    key->blockLen = pickLength(in);
    cipher->blockLen = pickLength(in);

    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
            case 0:
            case 1:
            case 2: fuzzMakeKey(in, key.get(), model); break;
            case 3:
            case 4: fuzzCipherInit(in, cipher.get()); break;
            default:
                // The caller may change a block length between calls.
                (in.ConsumeBool() ? key->blockLen : cipher->blockLen) = pickLength(in);
                break;
        }
    }
    return 0;
}
