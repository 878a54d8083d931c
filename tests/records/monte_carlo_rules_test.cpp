// The key update and the chaining between Monte Carlo records, for every pair
// of key and block length, checked against the rules written out plainly: the
// key takes the last keyLen bits of the 9999th output P followed by the
// 10000th output L.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "cipher_api/cipher_api.h"
#include "records/monte_carlo_records.h"
#include "tests/support/bytes.h"

namespace rijndael {
namespace {

using test::Bytes;
using test::toUpperHex;

constexpr std::int32_t Lengths[] = {128, 192, 256};

TEST(UpdateKey, TakesTheLastKeyBitsOfThePreviousAndLastOutputsForEveryPair) {
    std::mt19937 rng(20261222);
    for (const std::int32_t blockLen : Lengths) {
        for (const std::int32_t keyLen : Lengths) {
            SCOPED_TRACE(testing::Message() << "key " << keyLen << ", block " << blockLen);
            const std::size_t blockBytes = static_cast<std::size_t>(blockLen / 8);
            const std::size_t keyBytes = static_cast<std::size_t>(keyLen / 8);
            const Bytes start = test::randomBytes(rng, 32);
            Bytes previous = test::randomBytes(rng, 32);
            Bytes last = test::randomBytes(rng, 32);
            // Bytes past the block must never be read: poison them.
            std::memset(previous.data() + blockBytes, 0xEE, 32 - blockBytes);
            std::memset(last.data() + blockBytes, 0xDD, 32 - blockBytes);

            Bytes joined(previous.begin(), previous.begin() + static_cast<long>(blockBytes));
            joined.insert(joined.end(), last.begin(), last.begin() + static_cast<long>(blockBytes));
            Bytes expected = start;
            for (std::size_t k = 0; k < keyBytes; ++k) {
                expected[k] ^= joined[joined.size() - keyBytes + k];
            }

            Bytes key = start;
            updateKey(key.data(), keyLen, blockLen, previous.data(), last.data());
            EXPECT_EQ(toUpperHex(key), toUpperHex(expected));
        }
    }
}

// The byte ranges as README spells them out for readers who port the rule,
// all nine pairs in one table; the key bytes past keyLen / 8 stay as they were.
TEST(UpdateKey, ByteRangesOfEveryPair) {
    Bytes previous(32);
    Bytes last(32);
    for (int k = 0; k < 32; ++k) {
        previous[k] = static_cast<std::uint8_t>(0x40 + k);
        last[k] = static_cast<std::uint8_t>(0x80 + k);
    }
    struct Case {
        std::int32_t blockLen;
        std::int32_t keyLen;
        std::string key;  // the all-zero key after the update
    };
    const Case cases[] = {
        // key[0..15] ^= L[0..15]
        {128, 128, test::countingHex(0x80, 16)},
        // key[0..7] ^= P[8..15], key[8..23] ^= L[0..15]
        {128, 192, test::countingHex(0x48, 8) + test::countingHex(0x80, 16)},
        // key[0..15] ^= P[0..15], key[16..31] ^= L[0..15]
        {128, 256, test::countingHex(0x40, 16) + test::countingHex(0x80, 16)},
        // key[0..15] ^= L[8..23]
        {192, 128, test::countingHex(0x88, 16)},
        // key[0..23] ^= L[0..23]
        {192, 192, test::countingHex(0x80, 24)},
        // key[0..7] ^= P[16..23], key[8..31] ^= L[0..23]
        {192, 256, test::countingHex(0x50, 8) + test::countingHex(0x80, 24)},
        // key[0..15] ^= L[16..31]
        {256, 128, test::countingHex(0x90, 16)},
        // key[0..23] ^= L[8..31]
        {256, 192, test::countingHex(0x88, 24)},
        // key[0..31] ^= L[0..31]
        {256, 256, test::countingHex(0x80, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyLen << ", block " << c.blockLen);
        Bytes key(32, 0);
        updateKey(key.data(), c.keyLen, c.blockLen, previous.data(), last.data());
        EXPECT_EQ(toUpperHex(key), toUpperHex(test::fromHex(c.key + std::string(64 - c.key.size(), '0'))));
    }
}

TEST(UpdateKey, LeavesTheKeyAloneForLengthsOutsideTheReportSets) {
    const Bytes outputs(32, 0x5A);
    const std::int32_t pairs[][2] = {{0, 128},   {64, 128},   {100, 128}, {160, 128}, {255, 128}, {257, 128},
                                     {512, 128}, {-128, 128}, {128, 0},   {128, 64},  {128, 512}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "key " << pair[0] << ", block " << pair[1]);
        Bytes key(32, 0x11);
        updateKey(key.data(), pair[0], pair[1], outputs.data(), outputs.data());
        EXPECT_EQ(toUpperHex(key), std::string(64, '1'));
    }
}

// The next record starts from this one's outputs: ECB from the last output;
// CBC encryption with IV = last and data = previous; CBC decryption with
// IV = previous (the last ciphertext decrypted) and data = last.
TEST(NextMonteCarloInput, ChainsEachModeAndDirection) {
    struct Case {
        ChainingMode mode;
        std::uint8_t direction;
        bool ivFromLast;    // CBC: the next IV is `last` (else `previous`)
        bool dataFromLast;  // the next first data line is `last` (else `previous`)
    };
    const Case cases[] = {
        {ChainingMode::Ecb, DIR_ENCRYPT, false, true},
        {ChainingMode::Ecb, DIR_DECRYPT, false, true},
        {ChainingMode::Cbc, DIR_ENCRYPT, true, false},
        {ChainingMode::Cbc, DIR_DECRYPT, false, true},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        for (const std::int32_t blockLen : Lengths) {
            SCOPED_TRACE(testing::Message() << (c.mode == ChainingMode::Ecb ? "ECB" : "CBC") << " direction "
                                            << int(c.direction) << ", block " << blockLen);
            const MonteCarloSection section{c.mode, c.direction, 256, blockLen};
            MonteCarloInput input;
            const Bytes key = test::randomBytes(rng, 32);
            const Bytes iv = test::randomBytes(rng, 32);
            std::memcpy(input.key, key.data(), 32);
            std::memcpy(input.iv, iv.data(), 32);
            MonteCarloRecord record;
            const Bytes previous = test::randomBytes(rng, 32);
            const Bytes last = test::randomBytes(rng, 32);
            std::memcpy(record.previous, previous.data(), 32);
            std::memcpy(record.last, last.data(), 32);

            MonteCarloInput next;
            nextMonteCarloInput(section, input, record, next);

            const std::size_t n = static_cast<std::size_t>(blockLen / 8);
            Bytes expectedKey = key;
            updateKey(expectedKey.data(), 256, blockLen, previous.data(), last.data());
            EXPECT_EQ(toUpperHex(next.key, 32), toUpperHex(expectedKey));
            EXPECT_EQ(toUpperHex(next.data, n), toUpperHex((c.dataFromLast ? last : previous).data(), n));
            if (c.mode == ChainingMode::Cbc) {
                EXPECT_EQ(toUpperHex(next.iv, n), toUpperHex((c.ivFromLast ? last : previous).data(), n));
            } else {
                EXPECT_EQ(toUpperHex(next.iv, n), toUpperHex(iv.data(), n));
            }
        }
    }
}

TEST(MonteCarloStart, IsTheAllZeroKeyBlockAndIv) {
    const MonteCarloInput start = monteCarloStart();
    EXPECT_EQ(toUpperHex(start.key, 32), std::string(64, '0'));
    EXPECT_EQ(toUpperHex(start.iv, 32), std::string(64, '0'));
    EXPECT_EQ(toUpperHex(start.data, 32), std::string(64, '0'));
}

}  // namespace
}  // namespace rijndael
