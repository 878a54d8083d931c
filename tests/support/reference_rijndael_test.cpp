// The reference Rijndael checked on its own, before it serves as an oracle:
// against libcrypto's AES for 128-bit blocks (ECB and CBC, both directions),
// and for all nine length pairs its round-limited results against its own
// trace of states, and its modes against its single blocks.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael::test {
namespace {

const std::size_t kLengths[] = {16, 24, 32};  // key bytes with 128-bit blocks

// Twenty random keys for each key length, with three blocks of data each, so that CBC chains
// across two block boundaries and not just from the IV.
TEST(ReferenceRijndael, AgreesWithLibcryptoOn128BitBlocks) {
    // A fixed seed makes the generator give the same sequence in each run.
    std::mt19937 rng(0x2001);
    for (const std::size_t keyBytes : kLengths) {
        SCOPED_TRACE("key bytes " + std::to_string(keyBytes));
        for (int trial = 0; trial < 20; ++trial) {
            const Bytes key = randomBytes(rng, keyBytes);
            const Bytes iv = randomBytes(rng, 16);
            const Bytes data = randomBytes(rng, 48);
            SCOPED_TRACE("key " + toHex(key));
            const Bytes ecb = opensslEcb(AesDirection::Encrypt, key, data);
            EXPECT_EQ(toHex(reference::ecbEncrypt(key, 16, data)), toHex(ecb));
            // Decrypts libcrypto's ciphertext, not the reference's own, so an error that cancels
            // out between the two directions still shows.
            EXPECT_EQ(toHex(reference::ecbDecrypt(key, 16, ecb)), toHex(data));
            const Bytes cbc = opensslCbc(AesDirection::Encrypt, key, iv, data);
            EXPECT_EQ(toHex(reference::cbcEncrypt(key, iv, data)), toHex(cbc));
            EXPECT_EQ(toHex(reference::cbcDecrypt(key, iv, cbc)), toHex(data));
            // Confirms the decrypting direction of the libcrypto helper on the same data.
            EXPECT_EQ(toHex(opensslCbc(AesDirection::Decrypt, key, iv, cbc)), toHex(data));
        }
    }
}

// Ties three routes to the same values: the recorded trace, encryption stopped after R rounds, and
// decryption run back to round R. The trace comes first because the others are compared with it.
TEST(ReferenceRijndael, RoundLimitedResultsMeetTheTraceForAllPairs) {
    std::mt19937 rng(0x2002);
    for (const LengthPair& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const auto keyBytes = static_cast<std::size_t>(pair.keyLen / 8);
        const auto blockBytes = static_cast<std::size_t>(pair.blockLen / 8);
        const Bytes key = randomBytes(rng, keyBytes);
        const Bytes plain = randomBytes(rng, blockBytes);
        const int Nr = reference::rounds(keyBytes, blockBytes);
        // Worked out here again from the larger length: a 16-byte key with a 24-byte block gives 6
        // + 24 / 4 = 12.
        EXPECT_EQ(Nr, 6 + static_cast<int>((keyBytes > blockBytes ? keyBytes : blockBytes) / 4));
        // For that pair, 13 round keys of 24 bytes make 78 words.
        EXPECT_EQ(reference::keyWords(key, blockBytes).size(),
                  (static_cast<std::size_t>(Nr) + 1) * blockBytes / 4);
        const auto states = reference::encryptionStates(key, plain);
        // An ASSERT, because back() and the indexing by R below rely on this size.
        ASSERT_EQ(states.size(), static_cast<std::size_t>(Nr) + 1);
        const Bytes& cipher = states.back();
        EXPECT_EQ(toHex(reference::encryptBlock(key, plain)), toHex(cipher));
        EXPECT_EQ(toHex(reference::decryptBlock(key, cipher)), toHex(plain));
        for (int R = 0; R <= Nr; ++R) {
            SCOPED_TRACE("R = " + std::to_string(R));
            EXPECT_EQ(toHex(reference::encryptRounds(key, plain, R)),
                      toHex(states[static_cast<std::size_t>(R)]));
            // At R = 0 decryption also removes round key 0 and so returns the plaintext, while
            // states[0] still carries that key. At R = Nr no round is undone and the ciphertext
            // comes back.
            EXPECT_EQ(toHex(reference::decryptToRound(key, cipher, R)),
                      R == 0 ? toHex(plain) : toHex(states[static_cast<std::size_t>(R)]));
        }
        // A limit beyond Nr must stop at the ciphertext and not read past the key schedule.
        EXPECT_EQ(toHex(reference::encryptRounds(key, plain, Nr + 5)), toHex(cipher));
    }
}

// Two blocks are the fewest that show chaining. The expected ciphertexts are built by hand from
// encryptBlock(), which leaves only the splitting, masking and joining of the modes to be tested.
TEST(ReferenceRijndael, ModesAreMadeOfSingleBlocksForAllPairs) {
    std::mt19937 rng(0x2003);
    for (const LengthPair& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const auto blockBytes = static_cast<std::size_t>(pair.blockLen / 8);
        const Bytes key = randomBytes(rng, static_cast<std::size_t>(pair.keyLen / 8));
        const Bytes iv = randomBytes(rng, blockBytes);
        const Bytes data = randomBytes(rng, 2 * blockBytes);
        const Bytes first(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(blockBytes));
        const Bytes second(data.begin() + static_cast<std::ptrdiff_t>(blockBytes), data.end());
        EXPECT_EQ(toHex(reference::ecbEncrypt(key, blockBytes, data)),
                  toHex(reference::encryptBlock(key, first)) + toHex(reference::encryptBlock(key, second)));
        // First CBC input: the plaintext block masked with the IV.
        Bytes chained = first;
        for (std::size_t k = 0; k < blockBytes; ++k) chained[k] ^= iv[k];
        const Bytes c1 = reference::encryptBlock(key, chained);
        // The second input is masked with the first ciphertext block; masking it with the IV again
        // would give another result.
        chained = second;
        for (std::size_t k = 0; k < blockBytes; ++k) chained[k] ^= c1[k];
        const Bytes cbc = reference::cbcEncrypt(key, iv, data);
        EXPECT_EQ(toHex(cbc), toHex(c1) + toHex(reference::encryptBlock(key, chained)));
        // A round trip is enough for decryption here, as the ciphertext was just matched with the
        // hand-made one.
        EXPECT_EQ(toHex(reference::cbcDecrypt(key, iv, cbc)), toHex(data));
        EXPECT_EQ(toHex(reference::ecbDecrypt(key, blockBytes, reference::ecbEncrypt(key, blockBytes, data))),
                  toHex(data));
    }
}

}  // namespace
}  // namespace rijndael::test
