// The core's runner of the vector files beside it: FIPS-197 Appendix A key
// expansions word for word, and the single blocks of FIPS-197 Appendix C and
// of the project's wide-block vectors, encrypted and decrypted back in the
// state. The reference Rijndael must give the same blocks, so that neither it
// nor the core can drift from the files without notice.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_core/cipher_core.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/matrix_hex.h"
#include "tests/support/reference_rijndael.h"
#include "tests/support/vector_file.h"

namespace rijndael::test {
namespace {

std::vector<VectorRecord> vectors(const std::string& file) {
    return readVectorFile(sourceFile("tests/cipher_core/vectors/" + file));
}

std::int32_t bitsOf(const Bytes& bytes) {
    return static_cast<std::int32_t>(bytes.size() * 8);
}

TEST(CoreVectors, KeyExpansionsWordForWord) {
    for (const VectorRecord& v : vectors("fips197_key_expansion.vec")) {
        SCOPED_TRACE(v.where());
        const Bytes keyBytes = v.bytes("Key");
        KeyMatrix key{};
        loadMatrix(key, toHex(keyBytes));
        KeySchedule schedule{};
        ASSERT_EQ(expandKey(key, bitsOf(keyBytes), 128, schedule), CORE_OK);
        std::istringstream words(v.text("Words"));
        int t = 0;
        for (std::string word; words >> word; ++t) {
            SCOPED_TRACE("w[" + std::to_string(t) + "]");
            EXPECT_EQ(scheduleWordHex(schedule, 4, t), word);
        }
        EXPECT_EQ(t, 4 * (keyBytes.size() / 4 + 7)) << "words in the file";
    }
}

TEST(CoreVectors, BlocksEncryptAndDecryptBack) {
    for (const char* file : {"fips197_appendix_c.vec", "wide_blocks.vec"}) {
        for (const VectorRecord& v : vectors(file)) {
            SCOPED_TRACE(v.where());
            const Bytes keyBytes = v.bytes("Key");
            const Bytes in = v.bytes("In");
            const std::string out = toHex(v.bytes("Out"));
            const std::int32_t keyLen = bitsOf(keyBytes);
            const std::int32_t blockLen = bitsOf(in);
            EXPECT_EQ(toHex(reference::encryptBlock(keyBytes, in)), out) << "the reference Rijndael";

            KeyMatrix key{};
            loadMatrix(key, toHex(keyBytes));
            KeySchedule schedule{};
            ASSERT_EQ(expandKey(key, keyLen, blockLen, schedule), CORE_OK);
            State state{};
            loadMatrix(state, toHex(in));
            ASSERT_EQ(encryptState(state, keyLen, blockLen, schedule), CORE_OK);
            EXPECT_EQ(matrixHex(state, blockLen / 32), out);
            ASSERT_EQ(decryptState(state, keyLen, blockLen, schedule), CORE_OK);
            EXPECT_EQ(matrixHex(state, blockLen / 32), toHex(in));
        }
    }
}

}  // namespace
}  // namespace rijndael::test
