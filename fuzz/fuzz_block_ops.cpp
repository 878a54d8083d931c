// Fuzz target: blockEncrypt, blockDecrypt and blockRounds on arbitrary
// instances (any direction, mode, key and block lengths, schedule bytes, IV),
// arbitrary input lengths, in place and out of place, with null instances now
// and then. Checked for every call:
// - the result is the one the order of tests in cipher_api.h gives, or the
//   bit count on success;
// - a failure writes nothing; a success writes the whole blocks only (the
//   output buffer has exactly that size, so AddressSanitizer sees any write
//   past it) and changes neither instance nor a separate input;
// - in place gives the bytes that separate buffers give;
// - ECB blocks are independent and CBC blocks chain as ECB of the XOR;
// - the opposite direction with the same schedule undoes the operation;
// - a key made from text with 128-bit blocks gives what AES gives;
// - blockRounds agrees with the full operations at its ends and meets the
//   other direction at every intermediate round.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cipher_api/cipher_api.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace rijndael;
using namespace rijndael::fuzz;

enum Operation { ENCRYPT, DECRYPT, ROUNDS };

bool isMode(std::uint8_t mode) {
    return mode == MODE_ECB || mode == MODE_CBC || mode == MODE_RESERVED;
}

std::int32_t expectedEncrypt(const CipherInstance* cipher, const KeyInstance* key) {
    if (key == nullptr || key->direction != DIR_ENCRYPT || !test::isSupportedLength(key->keyLen))
        return ERR_KEY_MATERIAL;
    if (cipher == nullptr || cipher->blockLen != key->blockLen || !isMode(cipher->mode) ||
        !test::isSupportedLength(cipher->blockLen) || cipher->mode == MODE_RESERVED) {
        return ERR_CIPHER_STATE;
    }
    return RESULT_OK;
}

std::int32_t expectedDecrypt(const CipherInstance* cipher, const KeyInstance* key) {
    if (cipher == nullptr || key == nullptr || key->direction == DIR_ENCRYPT ||
        cipher->blockLen != key->blockLen) {
        return ERR_CIPHER_STATE;
    }
    if (key->direction != DIR_DECRYPT || !test::isSupportedLength(key->keyLen)) return ERR_KEY_MATERIAL;
    if (!isMode(cipher->mode) || !test::isSupportedLength(cipher->blockLen) ||
        cipher->mode == MODE_RESERVED) {
        return ERR_CIPHER_STATE;
    }
    return RESULT_OK;
}

std::int32_t expectedRounds(const CipherInstance* cipher, const KeyInstance* key) {
    if (cipher == nullptr || key == nullptr || cipher->blockLen != key->blockLen || cipher->blockLen > 256) {
        return ERR_CIPHER_STATE;
    }
    if (key->direction != DIR_ENCRYPT && key->direction != DIR_DECRYPT) return ERR_KEY_DIRECTION;
    return RESULT_OK;
}

// Rounds of the core for the larger of the two lengths; 0 when it refuses them.
int coreRounds(std::int32_t keyLen, std::int32_t blockLen) {
    if (!test::isSupportedLength(blockLen)) return 0;
    const std::int32_t larger = std::max(keyLen, blockLen);
    return larger == 128 ? 10 : larger == 192 ? 12 : larger == 256 ? 14 : 0;
}

using Bytes = std::vector<std::uint8_t>;

// An allocation of exactly `bytes.size()` bytes holding them.
std::unique_ptr<std::uint8_t[]> exactCopy(const Bytes& bytes) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// Runs one operation with input and output in allocations of exactly
// `inBytes` and `outBytes` bytes (the same buffer when inPlace), checks that
// neither instance nor a separate input changed, and returns the result and
// the output buffer as it is afterwards.
struct Run {
    std::int32_t result;
    Bytes output;
};

Run run(Operation op, const CipherInstance* cipher, const KeyInstance* key, const Bytes& input,
        std::int32_t inputLen, std::size_t outBytes, bool inPlace, std::int32_t rounds) {
    CipherInstance cipherBefore{};
    KeyInstance keyBefore{};
    if (cipher != nullptr) std::memcpy(&cipherBefore, cipher, sizeof cipherBefore);
    if (key != nullptr) std::memcpy(&keyBefore, key, sizeof keyBefore);

    auto in = exactCopy(input);
    Bytes initialOut(inPlace ? input : Bytes(outBytes, 0xA5));
    auto outStore = inPlace ? nullptr : exactCopy(initialOut);
    std::uint8_t* out = inPlace ? in.get() : outStore.get();

    std::int32_t result = 0;
    switch (op) {
        case ENCRYPT: result = blockEncrypt(cipher, key, in.get(), inputLen, out); break;
        case DECRYPT: result = blockDecrypt(cipher, key, in.get(), inputLen, out); break;
        case ROUNDS: result = blockRounds(cipher, key, in.get(), inputLen, out, rounds); break;
    }

    FUZZ_CHECK(cipher == nullptr || std::memcmp(cipher, &cipherBefore, sizeof cipherBefore) == 0,
               "operation %d changed the cipher instance", op);
    FUZZ_CHECK(key == nullptr || std::memcmp(key, &keyBefore, sizeof keyBefore) == 0,
               "operation %d changed the key instance", op);
    if (!inPlace) {
        FUZZ_CHECK(input.empty() || std::memcmp(in.get(), input.data(), input.size()) == 0,
                   "operation %d changed its input", op);
    }
    const std::size_t size = inPlace ? input.size() : outBytes;
    return {result, Bytes(out, out + size)};
}

std::string hexOf(const Bytes& bytes, std::size_t from = 0, std::size_t count = std::string::npos) {
    count = std::min(count, bytes.size() - std::min(from, bytes.size()));
    return hex(bytes.data() + std::min(from, bytes.size()), count);
}

void checkSame(const Bytes& got, const Bytes& expected, std::size_t from, std::size_t count,
               const char* what) {
    FUZZ_CHECK(count == 0 || (got.size() >= from + count && expected.size() >= from + count &&
                              std::memcmp(got.data() + from, expected.data() + from, count) == 0),
               "%s: bytes %zu..%zu are %s, expected %s", what, from, from + count,
               hexOf(got, from, count).c_str(), hexOf(expected, from, count).c_str());
}

// Everything an operation is run with, picked from the fuzz input.
struct Case {
    KeyInstance key;
    CipherInstance cipher;
    bool keyFromText = false;  // made by makeKey: keyBytes hold the key
    std::uint8_t keyBytes[32] = {};
};

void pickKey(FuzzedDataProvider& in, Case& c) {
    c.key.blockLen = pickLength(in);
    if (in.ConsumeBool()) {
        const std::int32_t keyLen =
            in.ConsumeIntegralInRange<int>(0, 7) == 0 ? pickLength(in) : in.PickValueInArray({128, 192, 256});
        const std::uint8_t direction = in.ConsumeIntegralInRange<int>(0, 7) == 0
                                           ? in.ConsumeIntegral<std::uint8_t>()
                                           : in.PickValueInArray({0, 1});
        in.ConsumeData(c.keyBytes, sizeof c.keyBytes);
        const int bytes = test::isSupportedLength(keyLen) ? keyLen / 8 : 32;
        const std::string text = hex(c.keyBytes, std::size_t(bytes));
        c.keyFromText = makeKey(&c.key, direction, keyLen, text.c_str()) == RESULT_OK &&
                        test::isSupportedLength(c.key.blockLen);
    } else {
        c.key.direction = in.ConsumeBool() ? in.ConsumeIntegral<std::uint8_t>() : in.PickValueInArray({0, 1});
        c.key.keyLen = pickLength(in);
        in.ConsumeData(c.key.keySchedule, sizeof c.key.keySchedule);
    }
}

void pickCipher(FuzzedDataProvider& in, Case& c) {
    c.cipher.mode = in.ConsumeIntegralInRange<int>(0, 5) == 0 ? in.ConsumeIntegral<std::uint8_t>()
                                                              : in.ConsumeIntegralInRange<std::uint8_t>(0, 4);
    c.cipher.blockLen = in.ConsumeIntegralInRange<int>(0, 5) == 0 ? pickLength(in) : c.key.blockLen;
    in.ConsumeData(c.cipher.IV, sizeof c.cipher.IV);
}

std::int32_t pickInputLen(FuzzedDataProvider& in, std::int32_t blockLen) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return in.ConsumeIntegralInRange<std::int32_t>(std::numeric_limits<std::int32_t>::min(), 0);
        case 1: return in.ConsumeIntegralInRange<std::int32_t>(0, 4096);
        default:
            if (blockLen > 0 && blockLen <= 256) {
                return blockLen * in.ConsumeIntegralInRange<std::int32_t>(0, 8) +
                       (in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(0, blockLen - 1) : 0);
            }
            return in.ConsumeIntegralInRange<std::int32_t>(0, 4096);
    }
}

// Checks a successful blockEncrypt or blockDecrypt of `input` by the
// relations it must satisfy.
void checkProcessed(Operation op, const Case& c, const Bytes& input, std::int32_t inputLen,
                    const Bytes& output) {
    const std::int32_t blockLen = c.cipher.blockLen;
    const std::size_t B = std::size_t(blockLen / 8);
    const int numBlocks = inputLen / blockLen;
    const std::size_t wholeBytes = numBlocks > 0 ? std::size_t(numBlocks) * B : 0;
    const bool cbc = c.cipher.mode == MODE_CBC;

    // Block by block: ECB blocks alone, CBC as ECB of the block XOR the chaining value.
    CipherInstance ecb = c.cipher;
    ecb.mode = MODE_ECB;
    for (int b = 0; b < numBlocks; ++b) {
        Bytes block(input.begin() + std::ptrdiff_t(b * B), input.begin() + std::ptrdiff_t((b + 1) * B));
        const std::uint8_t* chain =
            b == 0 ? c.cipher.IV : (op == ENCRYPT ? output.data() : input.data()) + (b - 1) * B;
        if (cbc && op == ENCRYPT) {
            for (std::size_t k = 0; k < B; ++k) block[k] ^= chain[k];
        }
        Run one = run(op, &ecb, &c.key, block, blockLen, B, false, 0);
        FUZZ_CHECK(one.result == blockLen, "one-block ECB call returned %d", one.result);
        if (cbc && op == DECRYPT) {
            for (std::size_t k = 0; k < B; ++k) one.output[k] ^= chain[k];
        }
        Bytes expected(output.size());
        std::memcpy(expected.data() + b * B, one.output.data(), B);
        checkSame(output, expected, std::size_t(b) * B, B,
                  cbc ? "CBC block against ECB of the chained block" : "ECB block against a one-block call");
    }

    // The other direction with the same schedule restores the input.
    KeyInstance twin = c.key;
    twin.direction = op == ENCRYPT ? DIR_DECRYPT : DIR_ENCRYPT;
    const Run back =
        run(op == ENCRYPT ? DECRYPT : ENCRYPT, &c.cipher, &twin, output, inputLen, wholeBytes, false, 0);
    FUZZ_CHECK(back.result == numBlocks * blockLen, "the opposite operation returned %d", back.result);
    checkSame(back.output, input, 0, wholeBytes, "the opposite operation");

    if (c.keyFromText && blockLen == 128 && numBlocks > 0) {
        Bytes expected(wholeBytes);
        aesProcess(op == ENCRYPT, cbc, c.keyBytes, c.key.keyLen, c.cipher.IV, input.data(),
                   int(expected.size()), expected.data());
        checkSame(output, expected, 0, expected.size(), "against AES");
    }
}

// Checks a successful blockRounds of `input` (one block of Nb columns).
void checkRounds(const Case& c, const Bytes& input, std::int32_t rounds, const Bytes& output) {
    const std::size_t bytes = input.size();
    const int Nr = coreRounds(c.key.keyLen, c.cipher.blockLen);
    if (Nr == 0) {
        checkSame(output, input, 0, bytes, "blockRounds with lengths the core refuses copies its input");
        return;
    }
    const bool encrypting = c.key.direction == DIR_ENCRYPT;
    KeyInstance twin = c.key;
    twin.direction = encrypting ? DIR_DECRYPT : DIR_ENCRYPT;
    CipherInstance ecb = c.cipher;
    ecb.mode = MODE_ECB;
    const std::int32_t blockLen = c.cipher.blockLen;
    if (test::isSupportedLength(c.key.keyLen)) {
        if (encrypting && rounds >= Nr) {
            const Run full = run(ENCRYPT, &ecb, &c.key, input, blockLen, bytes, false, 0);
            checkSame(output, full.output, 0, bytes, "blockRounds up to Nr against blockEncrypt");
        }
        if (!encrypting && rounds <= 0) {
            const Run full = run(DECRYPT, &ecb, &c.key, input, blockLen, bytes, false, 0);
            checkSame(output, full.output, 0, bytes, "blockRounds down to 0 against blockDecrypt");
        }
        if (rounds >= 1 && rounds < Nr) {
            // Encrypting x to round R meets decrypting E(x) down to round R.
            if (encrypting) {
                const Run full = run(ENCRYPT, &ecb, &c.key, input, blockLen, bytes, false, 0);
                const Run down = run(ROUNDS, &c.cipher, &twin, full.output, 0, bytes, false, rounds);
                checkSame(output, down.output, 0, bytes,
                          "encryption to round R against decryption to round R");
            } else {
                const Run plain = run(DECRYPT, &ecb, &c.key, input, blockLen, bytes, false, 0);
                const Run up = run(ROUNDS, &c.cipher, &twin, plain.output, 0, bytes, false, rounds);
                checkSame(output, up.output, 0, bytes, "decryption to round R against encryption to round R");
            }
        }
    }
    if (c.keyFromText && encrypting && blockLen == 128 && rounds >= Nr) {
        Bytes expected(16);
        aesProcess(true, false, c.keyBytes, c.key.keyLen, nullptr, input.data(), 16, expected.data());
        checkSame(output, expected, 0, 16, "blockRounds up to Nr against AES");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Case c;
    pickKey(in, c);
    pickCipher(in, c);

    for (int step = 0; step < 4 && in.remaining_bytes() > 0; ++step) {
        const Operation op = Operation(in.ConsumeIntegralInRange<int>(0, 2));
        const int nulls = in.ConsumeIntegralInRange<int>(0, 15);
        const CipherInstance* cipher = nulls == 1 ? nullptr : &c.cipher;
        const KeyInstance* key = nulls == 2 ? nullptr : &c.key;
        const bool inPlace = in.ConsumeBool();
        const std::int32_t blockLen = c.cipher.blockLen;

        std::int32_t inputLen = 0;
        std::int32_t rounds = 0;
        std::int32_t expected = 0;
        std::size_t inBytes = 0;
        std::size_t outBytes = 0;
        if (op == ROUNDS) {
            inputLen = in.ConsumeIntegral<std::int32_t>();  // never consulted
            rounds = in.ConsumeBool() ? in.ConsumeIntegral<std::int32_t>()
                                      : in.ConsumeIntegralInRange<int>(-1, 16);
            expected = expectedRounds(cipher, key);
            // One block of Nb columns; nothing for a block that the State cannot hold.
            inBytes = blockLen > 0 && blockLen <= 256 ? std::size_t(blockLen / 32 * 4) : 0;
            outBytes = expected == RESULT_OK ? inBytes : 0;
        } else {
            inputLen = pickInputLen(in, blockLen);
            expected = op == ENCRYPT ? expectedEncrypt(cipher, key) : expectedDecrypt(cipher, key);
            inBytes = inputLen > 0 ? (std::size_t(inputLen) + 7) / 8 : 0;
            if (expected == RESULT_OK) {
                expected = inputLen / blockLen * blockLen;
                outBytes = inputLen / blockLen > 0
                               ? std::size_t(inputLen / blockLen) * std::size_t(blockLen / 8)
                               : 0;
            }
        }
        const Bytes input = in.ConsumeBytes<std::uint8_t>(inBytes);
        if (input.size() < inBytes) break;  // the fuzz input ran out

        const Run got = run(op, cipher, key, input, inputLen, outBytes, inPlace, rounds);
        FUZZ_CHECK(got.result == expected,
                   "operation %d (mode %u, cipher blockLen %d; key direction %u, keyLen %d, blockLen %d; "
                   "inputLen %d%s%s) returned %d, expected %d",
                   op, c.cipher.mode, blockLen, c.key.direction, c.key.keyLen, c.key.blockLen, inputLen,
                   cipher == nullptr ? ", null cipher" : "", key == nullptr ? ", null key" : "", got.result,
                   expected);
        const bool ok = op == ROUNDS ? expected == RESULT_OK
                                     : (op == ENCRYPT ? expectedEncrypt(cipher, key)
                                                      : expectedDecrypt(cipher, key)) == RESULT_OK;
        if (!ok) {
            // Nothing written: the whole buffer as it was (in place: the input).
            if (inPlace) checkSame(got.output, input, 0, input.size(), "a refused call in place");
            continue;
        }
        // The part after the whole blocks stays as it was (only in place is there such a part).
        if (inPlace) {
            checkSame(got.output, input, outBytes, input.size() - outBytes,
                      "the bytes after the whole blocks");
        }
        const Run other = run(op, cipher, key, input, inputLen, outBytes, !inPlace, rounds);
        checkSame(got.output, other.output, 0, outBytes, "in place against separate buffers");

        const Bytes output(got.output.begin(), got.output.begin() + std::ptrdiff_t(outBytes));
        if (op == ROUNDS) {
            checkRounds(c, input, rounds, output);
        } else {
            checkProcessed(op, c, input, inputLen, output);
        }
    }
    return 0;
}
