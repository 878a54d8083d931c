// expandKey: every pair of lengths against the w[t] recurrence of the
// reference, and what it leaves alone. (The FIPS-197 Appendix A expansions are
// checked word for word by the vector runner.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "cipher_core/cipher_core.h"
#include "tests/support/bytes.h"
#include "tests/support/length_pairs.h"
#include "tests/support/matrix_hex.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael::test {
namespace {

// Every pair against the reference recurrence; the 128-bit key with 256-bit
// blocks runs through 29 round constants, the longest use of the table.
TEST(KeySchedule, AllPairsFollowTheWordRecurrence) {
    std::mt19937 rng(20240601);
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const int Nk = pair.keyLen / 32;
        const int Nb = pair.blockLen / 32;
        for (int trial = 0; trial < 4; ++trial) {
            const Bytes keyBytes = randomBytes(rng, static_cast<std::size_t>(4 * Nk));
            KeyMatrix key{};
            for (int k = 0; k < 4 * Nk; ++k) {
                key[k % 4][k / 4] = keyBytes[k];
            }
            KeySchedule schedule{};
            ASSERT_EQ(expandKey(key, pair.keyLen, pair.blockLen, schedule), CORE_OK);
            const auto words = reference::keyWords(keyBytes, static_cast<std::size_t>(4 * Nb));
            for (std::size_t t = 0; t < words.size(); ++t) {
                char expected[9];
                std::snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(words[t]));
                ASSERT_EQ(scheduleWordHex(schedule, Nb, static_cast<int>(t)), expected) << "w[" << t << "]";
            }
        }
    }
}

// Columns Nb .. 7 of every round key and the round keys after Nr keep what the
// caller left there, and the rest does not depend on it: expanded over two
// different fillings, the schedules agree inside and keep their filling outside.
// (128/256 fills 120 columns; 256/128 stops after 60, inside its seventh group.)
TEST(KeySchedule, WritesOnlyRoundKeysZeroToNrAndColumnsBelowNb) {
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const int Nb = pair.blockLen / 32;
        Lengths n{};
        ASSERT_EQ(lengthRule(pair.keyLen, pair.blockLen, n), CORE_OK);
        KeyMatrix key{};
        loadMatrix(key, countingHex(0x10, 32));
        KeySchedule zeros;
        KeySchedule ones;
        std::memset(zeros, 0x00, sizeof zeros);
        std::memset(ones, 0xff, sizeof ones);
        ASSERT_EQ(expandKey(key, pair.keyLen, pair.blockLen, zeros), CORE_OK);
        ASSERT_EQ(expandKey(key, pair.keyLen, pair.blockLen, ones), CORE_OK);
        for (int round = 0; round <= MaxRounds; ++round) {
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < MaxBlockColumns; ++j) {
                    SCOPED_TRACE("round key " + std::to_string(round) + " row " + std::to_string(i) +
                                 " column " + std::to_string(j));
                    if (round > n.Nr || j >= Nb) {
                        ASSERT_EQ(zeros[round][i][j], 0x00);
                        ASSERT_EQ(ones[round][i][j], 0xff);
                    } else {
                        ASSERT_EQ(zeros[round][i][j], ones[round][i][j]);
                    }
                }
            }
        }
    }
}

TEST(KeySchedule, KeyMatrixIsOnlyReadUpToColumnNk) {
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const int Nk = pair.keyLen / 32;
        KeyMatrix key{};
        loadMatrix(key, countingHex(0x40, 32));
        KeyMatrix before;
        std::memcpy(before, key, sizeof key);
        KeySchedule first{};
        ASSERT_EQ(expandKey(key, pair.keyLen, pair.blockLen, first), CORE_OK);
        EXPECT_EQ(wholeMatrixHex(key), wholeMatrixHex(before));

        for (int i = 0; i < 4; ++i) {
            for (int j = Nk; j < MaxKeyColumns; ++j) {
                key[i][j] ^= 0xff;
            }
        }
        KeySchedule second{};
        ASSERT_EQ(expandKey(key, pair.keyLen, pair.blockLen, second), CORE_OK);
        EXPECT_EQ(scheduleHex(second), scheduleHex(first));
    }
}

TEST(KeySchedule, UnsupportedLengthsLeaveTheScheduleUnwritten) {
    struct Case {
        std::int32_t keyLen, blockLen, result;
    };
    const Case cases[] = {
        {160, 100, CORE_BAD_KEY_LENGTH},  // key length tested first
        {128, 100, CORE_BAD_BLOCK_LENGTH}, {100, 128, CORE_BAD_KEY_LENGTH},  {256, 64, CORE_BAD_BLOCK_LENGTH},
        {0, 0, CORE_BAD_KEY_LENGTH},       {-256, 256, CORE_BAD_KEY_LENGTH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keyLen) + ", block " + std::to_string(c.blockLen));
        KeyMatrix key{};
        loadMatrix(key, countingHex(0, 32));
        KeySchedule schedule;
        std::memset(schedule, 0x5a, sizeof schedule);
        const std::string before = scheduleHex(schedule);
        EXPECT_EQ(expandKey(key, c.keyLen, c.blockLen, schedule), c.result);
        EXPECT_EQ(scheduleHex(schedule), before);
    }
}

}  // namespace
}  // namespace rijndael::test
