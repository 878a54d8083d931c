// expandKey: the FIPS-197 Appendix A expansions word for word, the wide-block
// layouts against the w[t] recurrence of the reference, and what it leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "cipher_core/cipher_core.h"
#include "tests/cipher_core/core_test_support.h"
#include "tests/cipher_core/reference_rijndael.h"

namespace rijndael::test {
namespace {

// Word w[t] is column t of the schedule (round key t / Nb, column t % Nb), row 0 first.
std::string wordHex(const KeySchedule& schedule, int Nb, int t) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", schedule[t / Nb][0][t % Nb],
                  schedule[t / Nb][1][t % Nb], schedule[t / Nb][2][t % Nb], schedule[t / Nb][3][t % Nb]);
    return buf;
}

struct ExpansionExample {
    const char* source;
    std::int32_t keyLen;
    const char* key;
    std::vector<const char*> words;  // w[0] onward
};

const ExpansionExample kAppendixA[] = {
    {"FIPS-197 A.1", 128, "2b7e151628aed2a6abf7158809cf4f3c",
     {"2b7e1516", "28aed2a6", "abf71588", "09cf4f3c", "a0fafe17", "88542cb1", "23a33939", "2a6c7605",
      "f2c295f2", "7a96b943", "5935807a", "7359f67f", "3d80477d", "4716fe3e", "1e237e44", "6d7a883b",
      "ef44a541", "a8525b7f", "b671253b", "db0bad00", "d4d1c6f8", "7c839d87", "caf2b8bc", "11f915bc",
      "6d88a37a", "110b3efd", "dbf98641", "ca0093fd", "4e54f70e", "5f5fc9f3", "84a64fb2", "4ea6dc4f",
      "ead27321", "b58dbad2", "312bf560", "7f8d292f", "ac7766f3", "19fadc21", "28d12941", "575c006e",
      "d014f9a8", "c9ee2589", "e13f0cc8", "b6630ca6"}},
    {"FIPS-197 A.2", 192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     {"8e73b0f7", "da0e6452", "c810f32b", "809079e5", "62f8ead2", "522c6b7b", "fe0c91f7", "2402f5a5",
      "ec12068e", "6c827f6b", "0e7a95b9", "5c56fec2", "4db7b4bd", "69b54118", "85a74796", "e92538fd",
      "e75fad44", "bb095386", "485af057", "21efb14f", "a448f6d9", "4d6dce24", "aa326360", "113b30e6",
      "a25e7ed5", "83b1cf9a", "27f93943", "6a94f767", "c0a69407", "d19da4e1", "ec1786eb", "6fa64971",
      "485f7032", "22cb8755", "e26d1352", "33f0b7b3", "40beeb28", "2f18a259", "6747d26b", "458c553e",
      "a7e1466c", "9411f1df", "821f750a", "ad07d753", "ca400538", "8fcc5006", "282d166a", "bc3ce7b5",
      "e98ba06f", "448c773c", "8ecc7204", "01002202"}},
    {"FIPS-197 A.3", 256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     {"603deb10", "15ca71be", "2b73aef0", "857d7781", "1f352c07", "3b6108d7", "2d9810a3", "0914dff4",
      "9ba35411", "8e6925af", "a51a8b5f", "2067fcde", "a8b09c1a", "93d194cd", "be49846e", "b75d5b9a",
      "d59aecb8", "5bf3c917", "fee94248", "de8ebe96", "b5a9328a", "2678a647", "98312229", "2f6c79b3",
      "812c81ad", "dadf48ba", "24360af2", "fab8b464", "98c5bfc9", "bebd198e", "268c3ba7", "09e04214",
      "68007bac", "b2df3316", "96e939e4", "6c518d80", "c814e204", "76a9fb8a", "5025c02d", "59c58239",
      "de136967", "6ccc5a71", "fa256395", "9674ee15", "5886ca5d", "2e2f31d7", "7e0af1fa", "27cf73c3",
      "749c47ab", "18501dda", "e2757e4f", "7401905a", "cafaaae3", "e4d59b34", "9adf6ace", "bd10190d",
      "fe4890d1", "e6188d0b", "046df344", "706c631e"}},
};

TEST(KeySchedule, AppendixAExpansionsWordForWord) {
    for (const auto& example : kAppendixA) {
        SCOPED_TRACE(example.source);
        KeyMatrix key{};
        loadMatrix(key, example.key);
        KeySchedule schedule{};
        ASSERT_EQ(expandKey(key, example.keyLen, 128, schedule), CORE_OK);
        for (std::size_t t = 0; t < example.words.size(); ++t) {
            SCOPED_TRACE("w[" + std::to_string(t) + "]");
            EXPECT_EQ(wordHex(schedule, 4, static_cast<int>(t)), example.words[t]);
        }
    }
}

struct LengthPair {
    std::int32_t keyLen, blockLen;
};
const LengthPair kAllPairs[] = {{128, 128}, {128, 192}, {128, 256}, {192, 128}, {192, 192},
                                {192, 256}, {256, 128}, {256, 192}, {256, 256}};

std::string pairName(const LengthPair& p) {
    return "key " + std::to_string(p.keyLen) + ", block " + std::to_string(p.blockLen);
}

// Every pair against the reference recurrence; the 128-bit key with 256-bit
// blocks runs through 29 round constants, the longest use of the table.
TEST(KeySchedule, AllPairsFollowTheWordRecurrence) {
    std::mt19937 rng(20240601);
    for (const auto& pair : kAllPairs) {
        SCOPED_TRACE(pairName(pair));
        const int Nk = pair.keyLen / 32;
        const int Nb = pair.blockLen / 32;
        for (int trial = 0; trial < 4; ++trial) {
            reference::Bytes keyBytes(static_cast<std::size_t>(4 * Nk));
            for (auto& b : keyBytes) {
                b = static_cast<std::uint8_t>(rng());
            }
            KeyMatrix key{};
            for (int k = 0; k < 4 * Nk; ++k) {
                key[k % 4][k / 4] = keyBytes[k];
            }
            KeySchedule schedule{};
            ASSERT_EQ(expandKey(key, pair.keyLen, pair.blockLen, schedule), CORE_OK);
            const auto words = reference::expandWords(keyBytes, Nb);
            for (std::size_t t = 0; t < words.size(); ++t) {
                char expected[9];
                std::snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(words[t]));
                ASSERT_EQ(wordHex(schedule, Nb, static_cast<int>(t)), expected) << "w[" << t << "]";
            }
        }
    }
}

// Columns Nb .. 7 of every round key and the round keys after Nr keep what the
// caller left there, and the rest does not depend on it: expanded over two
// different fillings, the schedules agree inside and keep their filling outside.
// (128/256 fills 120 columns; 256/128 stops after 60, inside its seventh group.)
TEST(KeySchedule, WritesOnlyRoundKeysZeroToNrAndColumnsBelowNb) {
    for (const auto& pair : kAllPairs) {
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
    for (const auto& pair : kAllPairs) {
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
        {160, 100, CORE_BAD_KEY_LENGTH},   // key length tested first
        {128, 100, CORE_BAD_BLOCK_LENGTH},
        {100, 128, CORE_BAD_KEY_LENGTH},
        {256, 64, CORE_BAD_BLOCK_LENGTH},
        {0, 0, CORE_BAD_KEY_LENGTH},
        {-256, 256, CORE_BAD_KEY_LENGTH},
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
