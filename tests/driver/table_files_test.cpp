// The project's table files in data/: their layout, that the generator still
// writes them byte for byte, and that between them their records make the
// Tables KAT read every entry of the cipher's tables that can be read. The
// coverage is measured by replaying every record through the core's own
// transformations and noting each table index used on the way.
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_core/cipher_core.h"
#include "cipher_core/tables.h"
#include "tests/driver/driver_test_support.h"

namespace rijndael {
namespace {

using driver_test::Bytes;
using driver_test::fromHex;
using driver_test::readFile;
using driver_test::splitCrLf;
using driver_test::upperHex;

constexpr std::int32_t KeyLengths[] = {128, 192, 256};
constexpr int Records = 128;
constexpr int EncryptionRecords = 64;
constexpr int BlockBytes = 16;
constexpr std::uint8_t Nb = 4;

std::string dataPath(std::int32_t keyLen) {
    return std::string(RIJNDAEL_DATA_DIR) + "/table." + std::to_string(keyLen);
}

struct TableRecord {
    std::string keyText;
    Bytes block;
};

// The layout the generator promises: K/4 upper-case digits, then 16 times a
// space and two upper-case digits, CR LF, on every one of 128 lines.
std::vector<TableRecord> parseTable(const std::string& text, std::int32_t keyLen) {
    std::vector<TableRecord> records;
    const std::vector<std::string> lines = splitCrLf(text);
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(Records + 1));
    EXPECT_EQ(lines.back(), "") << "the last record ends with CR LF";
    const std::size_t keyChars = static_cast<std::size_t>(keyLen / 4);
    for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
        const std::string& line = lines[n];
        SCOPED_TRACE("record " + std::to_string(n + 1));
        EXPECT_EQ(line.size(), keyChars + 3 * BlockBytes);
        std::string block;
        for (std::size_t j = 0; j < BlockBytes; ++j) {
            EXPECT_EQ(line.substr(keyChars + 3 * j, 1), " ");
            block += line.substr(keyChars + 3 * j + 1, 2);
        }
        const std::string key = line.substr(0, keyChars);
        EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos) << key;
        EXPECT_EQ(block.find_first_not_of("0123456789ABCDEF"), std::string::npos) << block;
        records.push_back({key, fromHex(block)});
    }
    return records;
}

TEST(TableFiles, HaveTheRecordLayout) {
    for (const std::int32_t keyLen : KeyLengths) {
        SCOPED_TRACE(dataPath(keyLen));
        EXPECT_EQ(parseTable(readFile(dataPath(keyLen)), keyLen).size(),
                  static_cast<std::size_t>(Records));
    }
}

TEST(TableFiles, AreWhatTheGeneratorWrites) {
    char pattern[] = "/tmp/make-tables-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string command = std::string("\"") + RIJNDAEL_MAKE_TABLES + "\" \"" + dir + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::int32_t keyLen : KeyLengths) {
        SCOPED_TRACE(dataPath(keyLen));
        const std::string fresh = readFile(dir + "/table." + std::to_string(keyLen));
        const std::string committed = readFile(dataPath(keyLen));
        EXPECT_EQ(fresh.size(), committed.size());
        EXPECT_TRUE(fresh == committed) << "regenerated file differs from the committed one";
    }
    std::filesystem::remove_all(dir);
}

// Table indices read while the records run.
struct Usage {
    std::bitset<256> S;       // by the encryption rounds
    std::bitset<256> Si;      // by the decryption rounds
    std::bitset<256> Logtable;
    std::bitset<256> Alogtable;
};

void loadState(State& state, const Bytes& block) {
    for (int k = 0; k < BlockBytes; ++k) {
        state[k % 4][k / 4] = block[static_cast<std::size_t>(k)];
    }
}

Bytes storeState(const State& state) {
    Bytes block(BlockBytes);
    for (int k = 0; k < BlockBytes; ++k) {
        block[static_cast<std::size_t>(k)] = state[k % 4][k / 4];
    }
    return block;
}

void noteSubstitution(const State& state, std::bitset<256>& used) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < Nb; ++j) {
            used.set(state[i][j]);
        }
    }
}

// The products a column mixing takes: coefficient coefficients[n] times the
// byte n rows below. A coefficient of 1 is a plain XOR, no product; a zero
// byte gives 0 without a table read.
void noteMixing(const State& state, const std::uint8_t (&coefficients)[4], Usage& usage) {
    for (int j = 0; j < Nb; ++j) {
        for (int i = 0; i < 4; ++i) {
            for (int n = 0; n < 4; ++n) {
                const std::uint8_t c = coefficients[n];
                const std::uint8_t b = state[(i + n) % 4][j];
                if (c == 1 || b == 0) {
                    continue;
                }
                usage.Logtable.set(c);
                usage.Logtable.set(b);
                usage.Alogtable.set((unsigned{Logtable[c]} + unsigned{Logtable[b]}) % 255);
            }
        }
    }
}

constexpr std::uint8_t MixCoefficients[4] = {0x02, 0x03, 0x01, 0x01};
constexpr std::uint8_t InvMixCoefficients[4] = {0x0e, 0x0b, 0x0d, 0x09};

void expandRecordKey(const std::string& keyText, std::int32_t keyLen, KeySchedule& schedule) {
    const Bytes keyBytes = fromHex(keyText);
    KeyMatrix key{};
    for (std::size_t k = 0; k < keyBytes.size(); ++k) {
        key[k % 4][k / 4] = keyBytes[k];
    }
    EXPECT_EQ(expandKey(key, keyLen, 128, schedule), 0);
}

Bytes replayEncryption(const Bytes& plaintext, const KeySchedule& schedule, int Nr, Usage& usage) {
    State state{};
    loadState(state, plaintext);
    addRoundKey(state, schedule[0], Nb);
    for (int r = 1; r <= Nr; ++r) {
        noteSubstitution(state, usage.S);
        substituteBytes(state, S, Nb);
        shiftRows(state, 0, Nb);
        if (r < Nr) {
            noteMixing(state, MixCoefficients, usage);
            mixColumns(state, Nb);
        }
        addRoundKey(state, schedule[r], Nb);
    }
    return storeState(state);
}

Bytes replayDecryption(const Bytes& ciphertext, const KeySchedule& schedule, int Nr, Usage& usage) {
    State state{};
    loadState(state, ciphertext);
    addRoundKey(state, schedule[Nr], Nb);
    noteSubstitution(state, usage.Si);
    substituteBytes(state, Si, Nb);
    shiftRows(state, 1, Nb);
    for (int r = Nr - 1; r >= 1; --r) {
        addRoundKey(state, schedule[r], Nb);
        noteMixing(state, InvMixCoefficients, usage);
        invMixColumns(state, Nb);
        noteSubstitution(state, usage.Si);
        substituteBytes(state, Si, Nb);
        shiftRows(state, 1, Nb);
    }
    addRoundKey(state, schedule[0], Nb);
    return storeState(state);
}

// The key expansion recurrence for 128-bit blocks, noting the round constants
// it consumes; its columns must be those of the core's schedule.
std::bitset<30> replayKeyExpansion(const std::string& keyText, std::int32_t keyLen, int Nr,
                                   const KeySchedule& schedule) {
    const Bytes key = fromHex(keyText);
    const int Nk = keyLen / 32;
    const int columns = Nb * (Nr + 1);
    std::vector<std::array<std::uint8_t, 4>> w(static_cast<std::size_t>(columns));
    std::bitset<30> used;
    for (int t = 0; t < columns; ++t) {
        std::array<std::uint8_t, 4>& column = w[static_cast<std::size_t>(t)];
        if (t < Nk) {
            for (int i = 0; i < 4; ++i) column[i] = key[static_cast<std::size_t>(4 * t + i)];
        } else {
            std::array<std::uint8_t, 4> g = w[static_cast<std::size_t>(t - 1)];
            if (t % Nk == 0) {
                g = {S[g[1]], S[g[2]], S[g[3]], S[g[0]]};
                used.set(static_cast<std::size_t>(t / Nk - 1));
                g[0] ^= static_cast<std::uint8_t>(rcon[t / Nk - 1]);
            } else if (Nk == 8 && t % Nk == 4) {
                g = {S[g[0]], S[g[1]], S[g[2]], S[g[3]]};
            }
            for (int i = 0; i < 4; ++i) column[i] = w[static_cast<std::size_t>(t - Nk)][i] ^ g[i];
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(column[i], schedule[t / Nb][i][t % Nb]) << "column " << t << " row " << i;
        }
    }
    return used;
}

TEST(TableFiles, RecordsReadEveryReachableTableEntry) {
    // Round constants a 128-bit block consumes with each key length.
    const struct {
        std::int32_t keyLen;
        int Nr;
        int roundConstants;
    } lengths[] = {{128, 10, 10}, {192, 12, 8}, {256, 14, 7}};

    for (const auto& length : lengths) {
        SCOPED_TRACE(dataPath(length.keyLen));
        const std::vector<TableRecord> records = parseTable(readFile(dataPath(length.keyLen)), length.keyLen);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(Records));
        Usage usage;
        for (int n = 0; n < Records; ++n) {
            SCOPED_TRACE("record " + std::to_string(n + 1));
            const TableRecord& record = records[static_cast<std::size_t>(n)];
            KeySchedule schedule{};
            expandRecordKey(record.keyText, length.keyLen, schedule);

            const std::bitset<30> constants =
                replayKeyExpansion(record.keyText, length.keyLen, length.Nr, schedule);
            EXPECT_EQ(constants.count(), static_cast<std::size_t>(length.roundConstants));
            EXPECT_EQ(constants.to_ullong(), (1ull << length.roundConstants) - 1);

            // The replay must be the core's own encryption or decryption.
            State state{};
            loadState(state, record.block);
            if (n < EncryptionRecords) {
                const Bytes replayed = replayEncryption(record.block, schedule, length.Nr, usage);
                encryptState(state, length.keyLen, 128, schedule);
                EXPECT_EQ(upperHex(replayed), upperHex(storeState(state)));
            } else {
                const Bytes replayed = replayDecryption(record.block, schedule, length.Nr, usage);
                decryptState(state, length.keyLen, 128, schedule);
                EXPECT_EQ(upperHex(replayed), upperHex(storeState(state)));
            }
        }
        EXPECT_EQ(usage.S.count(), 256u) << "S entries the encryptions never read";
        EXPECT_EQ(usage.Si.count(), 256u) << "Si entries the decryptions never read";
        // gfMul reads Logtable for both non-zero operands, never Logtable[0],
        // and Alogtable at a sum of two logarithms mod 255, never index 255.
        EXPECT_FALSE(usage.Logtable.test(0));
        EXPECT_EQ(usage.Logtable.count(), 255u) << "Logtable entries never read";
        EXPECT_FALSE(usage.Alogtable.test(255));
        EXPECT_EQ(usage.Alogtable.count(), 255u) << "Alogtable entries never read";
    }
}

}  // namespace
}  // namespace rijndael
