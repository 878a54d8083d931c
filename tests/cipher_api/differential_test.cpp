// The interface against an independent AES (OpenSSL's libcrypto, used by the
// tests only): random keys of each length from a fixed seed, multi-block
// buffers, ECB and CBC, both directions, in place and out of place. Key and IV
// texts mix upper- and lower-case digits, so the hexadecimal decoding is
// checked along the way.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "cipher_api/cipher_api.h"
#include "tests/cipher_api/test_support.h"

namespace rijndael::test {
namespace {

constexpr int KeysPerLength = 300;
constexpr int MaxBlocks = 6;

const EVP_CIPHER* opensslCipher(std::int32_t keyLen, std::uint8_t mode) {
    const bool ecb = mode == MODE_ECB;
    switch (keyLen) {
        case 128: return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
        case 192: return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
        default: return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    }
}

std::vector<std::uint8_t> opensslRun(bool encrypt, std::int32_t keyLen, std::uint8_t mode,
                                     const std::vector<std::uint8_t>& key,
                                     const std::vector<std::uint8_t>& iv,
                                     const std::vector<std::uint8_t>& input) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    std::vector<std::uint8_t> out(input.size());
    int length = 0;
    const unsigned char* ivData = mode == MODE_CBC ? iv.data() : nullptr;
    const bool ok = ctx && EVP_CipherInit_ex(ctx.get(), opensslCipher(keyLen, mode), nullptr, key.data(),
                                             ivData, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
                    EVP_CipherUpdate(ctx.get(), out.data(), &length, input.data(),
                                     static_cast<int>(input.size())) == 1;
    EXPECT_TRUE(ok);
    EXPECT_EQ(static_cast<std::size_t>(length), input.size());
    return out;
}

std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

std::string mixedCaseHex(std::mt19937& rng, const std::vector<std::uint8_t>& bytes) {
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
            const std::vector<std::uint8_t> keyBytes = randomBytes(rng, static_cast<std::size_t>(keyLen / 8));
            const std::vector<std::uint8_t> iv = randomBytes(rng, 16);
            const std::string keyText = mixedCaseHex(rng, keyBytes);
            const std::string ivText = mixedCaseHex(rng, iv);
            const int blocks = 1 + static_cast<int>(rng() % MaxBlocks);
            const std::vector<std::uint8_t> pt = randomBytes(rng, 16 * static_cast<std::size_t>(blocks));
            const std::int32_t bits = 128 * blocks;
            const bool inPlace = n % 2 == 1;

            const KeyInstance enc = readyKey(DIR_ENCRYPT, keyLen, 128, keyText);
            const KeyInstance dec = readyKey(DIR_DECRYPT, keyLen, 128, keyText);
            for (std::uint8_t mode : {MODE_ECB, MODE_CBC}) {
                SCOPED_TRACE(testing::Message() << "key " << keyText << " IV " << ivText << " mode "
                                                << int(mode) << " blocks " << blocks
                                                << (inPlace ? " in place" : ""));
                const CipherInstance cipher = readyCipher(mode, 128, ivText.c_str());
                const std::vector<std::uint8_t> ct = opensslRun(true, keyLen, mode, keyBytes, iv, pt);
                ASSERT_EQ(toHex(opensslRun(false, keyLen, mode, keyBytes, iv, ct)), toHex(pt));

                std::vector<std::uint8_t> out = pt;
                std::vector<std::uint8_t> separate(pt.size());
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
