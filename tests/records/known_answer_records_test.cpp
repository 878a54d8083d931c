// The known-answer records of every pair of key and block length, recomputed
// with the plain reference Rijndael of tests/support (another style of cipher
// altogether: word-oriented key schedule, xtime mixing).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "records/known_answer_records.h"
#include "tests/support/bytes.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael {
namespace {

using test::Bytes;
using test::toUpperHex;
namespace reference = test::reference;

// Serves for key lengths and block lengths alike, in bits, which gives the nine pairs.
constexpr std::int32_t Lengths[] = {128, 192, 256};

struct Pair {
    std::int32_t keyLen;
    std::int32_t blockLen;
    std::size_t keyBytes() const { return static_cast<std::size_t>(keyLen / 8); }
    std::size_t blockBytes() const { return static_cast<std::size_t>(blockLen / 8); }
};

// Block length is the outer loop: {128, 128}, {192, 128}, {256, 128}, then the 192-bit blocks.
// TableRecord draws from one generator across the pairs, so another order would give them other
// inputs.
std::vector<Pair> everyPair() {
    std::vector<Pair> pairs;
    for (const std::int32_t blockLen : Lengths) {
        for (const std::int32_t keyLen : Lengths) {
            pairs.push_back({keyLen, blockLen});
        }
    }
    return pairs;
}

std::string trace(const Pair& pair) {
    return "key " + std::to_string(pair.keyLen) + ", block " + std::to_string(pair.blockLen);
}

TEST(VariableKeyRecord, EncryptsTheZeroBlockUnderEachOneBitKey) {
    for (const Pair& pair : everyPair()) {
        SCOPED_TRACE(trace(pair));
        // Records count from 1. 4 and 5 lie on either side of a hex digit boundary, and the key
        // length itself sets the last bit.
        for (const int index : {1, 2, 4, 5, 63, pair.keyLen}) {
            SCOPED_TRACE(testing::Message() << "record " << index);
            // One more than the longest text, for the terminating zero.
            char keyText[MaxKeyTextLength + 1];
            variableKeyText(keyText, pair.keyLen, index);
            Bytes key(pair.keyBytes(), 0);
            // Bit 1 is the highest bit of byte 0. Index 63 gives byte 62 / 8 = 7 and 0x80 >> 6 =
            // 0x02.
            key[static_cast<std::size_t>(index - 1) / 8] =
                static_cast<std::uint8_t>(0x80 >> ((index - 1) % 8));
            EXPECT_EQ(std::string(keyText), toUpperHex(key));

            const VariableKeyRecord record =
                variableKeyRecord(builtinCipher(), pair.keyLen, pair.blockLen, keyText);
            EXPECT_EQ(record.failure.call, FailedCall::None);
            EXPECT_FALSE(record.decryptionMismatch);
            EXPECT_EQ(toUpperHex(record.ct, pair.blockBytes()),
                      toUpperHex(reference::encryptBlock(key, Bytes(pair.blockBytes(), 0))));
        }
    }
}

TEST(VariableTextRecord, EncryptsEachOneBitBlockUnderTheZeroKey) {
    for (const Pair& pair : everyPair()) {
        SCOPED_TRACE(trace(pair));
        // One hex digit holds four bits, so a 128-bit key takes 32 zeros.
        const std::string zeroKey(static_cast<std::size_t>(pair.keyLen / 4), '0');
        VariableTextKey key;
        // Made once per pair and then used for all its records; it has to be ready before
        // variableTextRecord is called.
        makeVariableTextKey(builtinCipher(), key, pair.keyLen, pair.blockLen, zeroKey.c_str());
        // 8 and 9 lie on either side of a byte boundary: 0x01 in byte 0, then 0x80 in byte 1. 100
        // falls inside byte 12, as 0x10.
        for (const int index : {1, 8, 9, 100, pair.blockLen}) {
            SCOPED_TRACE(testing::Message() << "record " << index);
            // Room for the longest block, 256 bits; with shorter blocks only the first
            // blockBytes() bytes are compared.
            std::uint8_t pt[32];
            std::uint8_t ct[32];
            variableTextPlaintext(pt, pair.blockLen, index);
            Bytes expectedPt(pair.blockBytes(), 0);
            expectedPt[static_cast<std::size_t>(index - 1) / 8] =
                static_cast<std::uint8_t>(0x80 >> ((index - 1) % 8));
            EXPECT_EQ(toUpperHex(pt, pair.blockBytes()), toUpperHex(expectedPt));

            variableTextRecord(key, pt, ct);
            EXPECT_EQ(toUpperHex(ct, pair.blockBytes()),
                      toUpperHex(reference::encryptBlock(Bytes(pair.keyBytes(), 0), expectedPt)));
        }
    }
}

TEST(TableRecord, EncryptsAndDecryptsUnderTheRecordsOwnKey) {
    // A fixed seed, so a failure comes back with the same keys and blocks.
    std::mt19937 rng(128);
    for (const Pair& pair : everyPair()) {
        SCOPED_TRACE(trace(pair));
        const Bytes key = test::randomBytes(rng, pair.keyBytes());
        // The same random bytes serve as plaintext and as ciphertext. Decryption is thus checked
        // against the reference by itself, not as a round trip that could hide matching faults in
        // both directions.
        const Bytes block = test::randomBytes(rng, pair.blockBytes());
        // Key texts of either case, as table files may hold them.
        const std::string keyText = test::toHex(key);

        const TableRecordValues encrypted =
            tableRecord(builtinCipher(), pair.keyLen, pair.blockLen, true, keyText.c_str(), block.data());
        EXPECT_EQ(encrypted.made, RESULT_OK);
        EXPECT_EQ(toUpperHex(encrypted.out, pair.blockBytes()),
                  toUpperHex(reference::encryptBlock(key, block)));

        const TableRecordValues decrypted = tableRecord(builtinCipher(), pair.keyLen, pair.blockLen, false,
                                                        toUpperHex(key).c_str(), block.data());
        EXPECT_EQ(decrypted.made, RESULT_OK);
        EXPECT_EQ(toUpperHex(decrypted.out, pair.blockBytes()),
                  toUpperHex(reference::decryptBlock(key, block)));
    }
}

TEST(TableRecord, AKeyTextMakeKeyRefusesIsReportedNotUsed) {
    const std::uint8_t block[16] = {};
    // A 128-bit key needs 32 hex digits. The texts are empty, of the right length with a wrong
    // last character, and too short.
    const std::string cases[] = {"", std::string(31, '0') + "G", "0123"};
    for (const std::string& keyText : cases) {
        SCOPED_TRACE("key text '" + keyText + "'");
        EXPECT_EQ(tableRecord(builtinCipher(), 128, 128, true, keyText.c_str(), block).made,
                  ERR_KEY_MATERIAL);
    }
}

// Compares the state after every round with the reference, so a fault shows at its own round and
// not only in the final block.
TEST(IntermediateValues, EveryRoundOfBothHalvesForEveryPair) {
    for (const Pair& pair : everyPair()) {
        SCOPED_TRACE(trace(pair));
        char keyText[MaxKeyTextLength + 1];
        std::uint8_t pt[32] = {};
        intermediateValueInputs(keyText, pt, pair.keyLen, pair.blockLen);
        // The text counts up byte by byte from 00; going through bytes and back brings both sides
        // to upper case.
        EXPECT_EQ(std::string(keyText), toUpperHex(test::fromHex(test::countingHex(0, pair.keyLen / 8))));
        EXPECT_EQ(toUpperHex(pt, pair.blockBytes()),
                  toUpperHex(test::fromHex(test::countingHex(0, pair.blockLen / 8))));

        const Bytes key = test::fromHex(keyText);
        const Bytes plaintext(pt, pt + pair.blockBytes());
        const IntermediateValues values =
            intermediateValues(builtinCipher(), pair.keyLen, pair.blockLen, keyText, pt);
        const int Nr = reference::rounds(pair.keyBytes(), pair.blockBytes());
        // Must stop the test on a difference, because Nr bounds the loops below and a wrong value
        // would compare rounds that were not computed.
        ASSERT_EQ(values.Nr, Nr);
        const Bytes ct = reference::encryptBlock(key, plaintext);
        for (int r = 1; r <= Nr; ++r) {
            SCOPED_TRACE(testing::Message() << "CT" << r);
            EXPECT_EQ(toUpperHex(values.encryption[r - 1], pair.blockBytes()),
                      toUpperHex(reference::encryptRounds(key, plaintext, r)));
        }
        // PT d is the state after d rounds have been undone, which is the encryption state after
        // round Nr - d. With Nr = 10, PT1 matches round 9 and PT10 matches round 0, the plaintext.
        for (int d = 1; d <= Nr; ++d) {
            SCOPED_TRACE(testing::Message() << "PT" << d);
            EXPECT_EQ(toUpperHex(values.decryption[d - 1], pair.blockBytes()),
                      toUpperHex(reference::decryptToRound(key, ct, Nr - d)));
        }
    }
}

// In the second call the key length is valid, so the block length alone must be enough for Nr = 0.
// A 512-bit block would need 64 bytes and pt has 32, so the lengths must be refused before the
// plaintext is read.
TEST(IntermediateValues, LengthsWithoutRoundsComputeNothing) {
    const std::uint8_t pt[32] = {};
    EXPECT_EQ(intermediateValues(builtinCipher(), 64, 64, "00", pt).Nr, 0);
    EXPECT_EQ(intermediateValues(builtinCipher(), 128, 512, "00", pt).Nr, 0);
}

}  // namespace
}  // namespace rijndael
