// The cipher interface's runner of the vector files: the single blocks of
// FIPS-197 Appendix C and of the project's wide-block vectors in ECB (from
// tests/cipher_core/vectors/), and the CBC vectors beside this file (SP 800-38A
// F.2 and the project's wide-block CBC). Every vector goes through makeKey and
// cipherInit with its texts in lower and in upper case, is encrypted, and its
// ciphertext decrypted back, out of place and in place. The project's own
// vectors must also come out of the reference Rijndael, which computed them.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_api/cipher_api.h"
#include "tests/cipher_api/instances.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/reference_rijndael.h"
#include "tests/support/vector_file.h"

namespace rijndael::test {
namespace {

struct VectorSet {
    const char* file;
    std::uint8_t mode;
    bool computedByTheReference;
};

const VectorSet Sets[] = {
    {"tests/cipher_core/vectors/fips197_appendix_c.vec", MODE_ECB, false},
    {"tests/cipher_core/vectors/wide_blocks.vec", MODE_ECB, true},
    {"tests/cipher_api/vectors/sp800_38a_cbc.vec", MODE_CBC, false},
    {"tests/cipher_api/vectors/wide_block_cbc.vec", MODE_CBC, true},
};

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void checkVector(const VectorRecord& v, std::uint8_t mode, bool upperCase) {
    SCOPED_TRACE(upperCase ? "upper-case texts" : "lower-case texts");
    const Bytes keyBytes = v.bytes("Key");
    const Bytes pt = v.bytes("In");
    const Bytes ct = v.bytes("Out");
    const Bytes iv = mode == MODE_CBC ? v.bytes("IV") : Bytes{};
    const auto keyLen = static_cast<std::int32_t>(keyBytes.size() * 8);
    const auto blockLen = static_cast<std::int32_t>((mode == MODE_CBC ? iv.size() : pt.size()) * 8);
    const auto bits = static_cast<std::int32_t>(pt.size() * 8);
    const std::string keyText = upperCase ? upper(toHex(keyBytes)) : toHex(keyBytes);
    const std::string ivText = upperCase ? upper(toHex(iv)) : toHex(iv);

    const KeyInstance enc = readyKey(DIR_ENCRYPT, keyLen, blockLen, keyText);
    const KeyInstance dec = readyKey(DIR_DECRYPT, keyLen, blockLen, keyText);
    const CipherInstance cipher = readyCipher(mode, blockLen, mode == MODE_CBC ? ivText.c_str() : nullptr);

    Bytes out(pt.size());
    EXPECT_EQ(blockEncrypt(&cipher, &enc, pt.data(), bits, out.data()), bits);
    EXPECT_EQ(toHex(out), toHex(ct));
    EXPECT_EQ(blockDecrypt(&cipher, &dec, ct.data(), bits, out.data()), bits);
    EXPECT_EQ(toHex(out), toHex(pt));

    Bytes buffer = pt;
    EXPECT_EQ(blockEncrypt(&cipher, &enc, buffer.data(), bits, buffer.data()), bits);
    EXPECT_EQ(toHex(buffer), toHex(ct));
    EXPECT_EQ(blockDecrypt(&cipher, &dec, buffer.data(), bits, buffer.data()), bits);
    EXPECT_EQ(toHex(buffer), toHex(pt));
}

TEST(ApiVectors, EncryptThenDecryptBackOutOfPlaceAndInPlace) {
    for (const VectorSet& set : Sets) {
        for (const VectorRecord& v : readVectorFile(sourceFile(set.file))) {
            SCOPED_TRACE(v.where());
            checkVector(v, set.mode, false);
            checkVector(v, set.mode, true);
            if (set.computedByTheReference) {
                const Bytes key = v.bytes("Key");
                const Bytes in = v.bytes("In");
                EXPECT_EQ(toHex(set.mode == MODE_CBC ? reference::cbcEncrypt(key, v.bytes("IV"), in)
                                                     : reference::encryptBlock(key, in)),
                          toHex(v.bytes("Out")))
                    << "the reference Rijndael";
            }
        }
    }
}

// CBC does not advance the instance's IV: a second call starts from it again.
TEST(ApiVectors, RepeatedCbcCallGivesTheSameBytes) {
    const VectorRecord v = readVectorFile(sourceFile("tests/cipher_api/vectors/sp800_38a_cbc.vec")).front();
    const KeyInstance enc = readyKey(DIR_ENCRYPT, 128, 128, v.text("Key"));
    const CipherInstance cipher = readyCipher(MODE_CBC, 128, v.text("IV").c_str());
    const Bytes pt = v.bytes("In");
    const auto bits = static_cast<std::int32_t>(pt.size() * 8);
    Bytes out(pt.size());
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        std::fill(out.begin(), out.end(), 0);
        EXPECT_EQ(blockEncrypt(&cipher, &enc, pt.data(), bits, out.data()), bits);
        EXPECT_EQ(toHex(out), toHex(v.bytes("Out")));
    }
    EXPECT_EQ(toHex(cipher.IV, 16), v.text("IV"));
}

}  // namespace
}  // namespace rijndael::test
