// The interface against an independent AES (OpenSSL's libcrypto, used by the
// tests only): random keys of each length from a fixed seed, multi-block
// buffers, ECB and CBC, both directions, in place and out of place. Key and IV
// texts mix upper- and lower-case digits, so the hexadecimal decoding is
// checked along the way.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/cipher_api/instances.h"
#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"

namespace rijndael::test {
namespace {

constexpr int KeysPerLength = 300;
constexpr int MaxBlocks = 6;

Bytes opensslRun(AesDirection direction, std::uint8_t mode, const Bytes& key, const Bytes& iv,
                 const Bytes& input) {
    return mode == MODE_CBC ? opensslCbc(direction, key, iv, input) : opensslEcb(direction, key, input);
}

std::string mixedCaseHex(std::mt19937& rng, const Bytes& bytes) {
    std::string text = toHex(bytes);
    for (char& c : text) {
        if (c >= 'a' && c <= 'f' && (rng() & 1)) c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

TEST(ApiDifferential, AgreesWithLibcryptoAes) {
    std::mt19937 rng(0x5eed);
    for (std::int32_t keyLen : {128, 192, 256}) {
        for (int n = 0; n < KeysPerLength; ++n) {
            const Bytes keyBytes = randomBytes(rng, static_cast<std::size_t>(keyLen / 8));
            const Bytes iv = randomBytes(rng, 16);
            const std::string keyText = mixedCaseHex(rng, keyBytes);
            const std::string ivText = mixedCaseHex(rng, iv);
            const int blocks = 1 + static_cast<int>(rng() % MaxBlocks);
            const Bytes pt = randomBytes(rng, 16 * static_cast<std::size_t>(blocks));
            const std::int32_t bits = 128 * blocks;
            const bool inPlace = n % 2 == 1;

            const KeyInstance enc = readyKey(DIR_ENCRYPT, keyLen, 128, keyText);
            const KeyInstance dec = readyKey(DIR_DECRYPT, keyLen, 128, keyText);
            for (std::uint8_t mode : {MODE_ECB, MODE_CBC}) {
                SCOPED_TRACE(testing::Message()
                             << "key " << keyText << " IV " << ivText << " mode " << int(mode) << " blocks "
                             << blocks << (inPlace ? " in place" : ""));
                const CipherInstance cipher = readyCipher(mode, 128, ivText.c_str());
                const Bytes ct = opensslRun(AesDirection::Encrypt, mode, keyBytes, iv, pt);
                ASSERT_EQ(toHex(opensslRun(AesDirection::Decrypt, mode, keyBytes, iv, ct)), toHex(pt));

                Bytes out = pt;
                Bytes separate(pt.size());
                std::uint8_t* target = inPlace ? out.data() : separate.data();
                EXPECT_EQ(blockEncrypt(&cipher, &enc, out.data(), bits, target), bits);
                EXPECT_EQ(toHex(target, pt.size()), toHex(ct));

                out = ct;
                EXPECT_EQ(blockDecrypt(&cipher, &dec, out.data(), bits, target), bits);
                EXPECT_EQ(toHex(target, pt.size()), toHex(pt));
            }
        }
    }
}

}  // namespace
}  // namespace rijndael::test
