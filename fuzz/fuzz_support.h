// What the fuzz targets share besides the test-support library: a check that
// stops the run with a message (so libFuzzer keeps the input that broke it),
// exact-size heap copies of text (so AddressSanitizer sees the first byte read
// past the end), libcrypto's AES as a call that cannot fail quietly, and
// pickers for bit lengths and key texts that reach the interesting values often
// and every other value now and then.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"

namespace rijndael::fuzz {

#define FUZZ_CHECK(cond, ...)                                                               \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, __VA_ARGS__);                                              \
            std::fprintf(stderr, "\n");                                                     \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

using test::hexDigitValue;

// Upper-case hexadecimal text of any bytes, for messages.
inline std::string hex(const void* bytes, std::size_t count) {
    return test::toUpperHex(static_cast<const std::uint8_t*>(bytes), count);
}

// libcrypto's AES over `length` bytes (whole 128-bit blocks) of a key of keyLen
// bits; `iv` is read in CBC only.
inline void aesProcess(bool encrypt, bool cbc, const std::uint8_t* key, std::int32_t keyLen,
                       const std::uint8_t* iv, const std::uint8_t* input, int length, std::uint8_t* output) {
    FUZZ_CHECK(test::opensslAes(encrypt ? test::AesDirection::Encrypt : test::AesDirection::Decrypt,
                                cbc ? test::AesMode::Cbc : test::AesMode::Ecb, key, std::size_t(keyLen / 8),
                                iv, input, std::size_t(length), output),
               "libcrypto refused a %d-bit key and %d bytes", keyLen, length);
}

// A NUL-terminated copy of `text` in an allocation of exactly its size.
inline std::unique_ptr<char[]> heapText(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Mostly 128, 192 or 256; sometimes a near miss; sometimes any int32.
inline std::int32_t pickLength(FuzzedDataProvider& in) {
    static const std::int32_t lengths[] = {128, 192, 256, 128, 192, 256, 0,    -128, 64,
                                           100, 160, 255, 257, 288, 512, 1024, 127,  8};
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return in.ConsumeIntegral<std::int32_t>();
        case 1: return in.PickValueInArray(lengths);
        default: return in.PickValueInArray({128, 192, 256});
    }
}

// Text of `digits` hexadecimal characters of either case, with a chance of one
// character that is not a digit at a chosen place; or any bytes at all.
inline std::string pickHexText(FuzzedDataProvider& in, int digits) {
    static const char alphabet[] = "0123456789abcdefABCDEF";
    if (in.ConsumeIntegralInRange<int>(0, 4) == 0) {
        return in.ConsumeRandomLengthString(80);
    }
    int length = digits;
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        length = in.ConsumeIntegralInRange<int>(0, 80);
    }
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += alphabet[in.ConsumeIntegralInRange<int>(0, 21)];
    }
    if (length > 0 && in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        text[in.ConsumeIntegralInRange<int>(0, length - 1)] = in.ConsumeIntegral<char>();
    }
    return text;
}

}  // namespace rijndael::fuzz
