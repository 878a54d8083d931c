// The project's table files (data/table.*, data/block192/table.*,
// data/block256/table.*): their layout, that make-tables still writes them
// byte for byte, and that between them the records of one set make the Tables
// KAT read every entry of the cipher's tables that its block length can
// reach. The coverage is measured by replaying every record through the
// core's own transformations and noting each table index used on the way;
// the replay is held to the core's state functions and to the reference
// Rijndael of the tests.
#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cipher_core/cipher_core.h"
#include "cipher_core/tables.h"
#include "rijndael_version.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael {
namespace {

using test::Bytes;
using test::fromHex;
using test::readFile;
using test::splitCrLf;
using test::toUpperHex;
namespace reference = test::reference;

constexpr std::int32_t KeyLengths[] = {128, 192, 256};
constexpr std::int32_t BlockLengths[] = {128, 192, 256};
constexpr int Records = 128;
// The first 64 records of a file are encryptions and the other 64 decryptions; the replay chooses
// its direction by the record's position alone.
constexpr int EncryptionRecords = 64;

// Where the set of block length B lives, relative to a data directory.
std::string setPath(const std::string& dataDir, std::int32_t blockBits, std::int32_t keyLen) {
    // The 128-bit set has no subdirectory of its own. The tests use this to name a single set
    // written straight into a directory: they pass 128 whatever its real block length is.
    const std::string set = blockBits == 128 ? "" : "/block" + std::to_string(blockBits);
    return dataDir + set + "/table." + std::to_string(keyLen);
}

std::string dataPath(std::int32_t blockBits, std::int32_t keyLen) {
    return setPath(RIJNDAEL_DATA_DIR, blockBits, keyLen);
}

// The block is a plaintext in the encryption half of a file and a ciphertext in the decryption
// half.
struct TableRecord {
    std::string keyText;
    Bytes block;
};

// The layout the generator promises: K/4 upper-case digits, then B/8 times a
// space and two upper-case digits, CR LF, on every one of 128 lines.
std::vector<TableRecord> parseTable(const std::string& text, std::int32_t blockBits, std::int32_t keyLen) {
    std::vector<TableRecord> records;
    const std::vector<std::string> lines = splitCrLf(text);
    // The split yields one more part than there are line ends, so 128 complete records give 129
    // parts, the last of them empty.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(Records + 1));
    EXPECT_EQ(lines.back(), "") << "the last record ends with CR LF";
    const std::size_t keyChars = static_cast<std::size_t>(keyLen / 4);
    const std::size_t blockBytes = static_cast<std::size_t>(blockBits / 8);
    // Written as n + 1 < size so that the empty last part is left out without subtracting from an
    // unsigned size.
    for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
        const std::string& line = lines[n];
        SCOPED_TRACE("record " + std::to_string(n + 1));
        // A 128-bit key with a 128-bit block takes 32 + 3 * 16 = 80 characters.
        EXPECT_EQ(line.size(), keyChars + 3 * blockBytes);
        if (line.size() != keyChars + 3 * blockBytes) {
            // The offsets below hold only for a line of the right width. A skipped line leaves the
            // result short, which the callers' check of the record count then reports.
            continue;
        }
        std::string block;
        for (std::size_t j = 0; j < blockBytes; ++j) {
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

// Checks only that the program ended by itself; the exit code is left to the caller, since some
// runs are meant to fail.
test::Outcome runMakeTables(const std::vector<std::string>& arguments,
                            const std::string& workingDirectory = "") {
    test::Launch launch;
    launch.program = RIJNDAEL_MAKE_TABLES;
    launch.args = arguments;
    launch.workingDirectory = workingDirectory;
    const test::Outcome outcome = test::run(launch);
    EXPECT_TRUE(outcome.exited) << outcome.describe();
    return outcome;
}

void expectSameFile(const std::string& fresh, const std::string& committed) {
    SCOPED_TRACE(committed);
    const std::string freshText = readFile(fresh);
    const std::string committedText = readFile(committed);
    EXPECT_EQ(freshText.size(), committedText.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files; the sizes
    // above give a first hint.
    EXPECT_TRUE(freshText == committedText) << fresh << " differs from the committed file";
}

// Without --block-bits the generator writes all nine files, the larger block lengths in their
// subdirectories, so setPath gives matching places below the fresh and the committed directory.
TEST(TableFiles, AreWhatTheGeneratorWrites) {
    const test::TempDir dir("make-tables");
    ASSERT_FALSE(dir.path().empty());
    ASSERT_EQ(runMakeTables({dir.path()}).exitCode, 0);
    for (const std::int32_t blockBits : BlockLengths) {
        for (const std::int32_t keyLen : KeyLengths) {
            expectSameFile(setPath(dir.path(), blockBits, keyLen), dataPath(blockBits, keyLen));
        }
    }
}

TEST(TableFiles, OneSetGoesIntoTheDirectoryItself) {
    const test::TempDir dir("make-tables");
    ASSERT_FALSE(dir.path().empty());
    ASSERT_EQ(runMakeTables({"--block-bits", "192", dir.path()}).exitCode, 0);
    for (const std::int32_t keyLen : KeyLengths) {
        // The fresh file is looked for at the top of the directory, hence 128 in its path, while
        // the committed one lies in block192.
        expectSameFile(setPath(dir.path(), 128, keyLen), dataPath(192, keyLen));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/block192"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/block256"));
}

// The generator's command line, run in a fresh directory that holds a file
// named "a file": the exit code, the console, and what is below the directory
// afterwards. A usage error is one line pointing to --help and creates
// nothing; --help and --version are never taken for the DIRECTORY.
TEST(TableFiles, GeneratorArguments) {
    // The tail of every usage error, so each expected message below is one complete line.
    const std::string help = " (see 'make-tables --help')\n";
    const std::vector<std::string> oneSet = {"out/table.128", "out/table.192", "out/table.256"};
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string out;  // the start of standard output
        std::string err;
        std::vector<std::string> files;  // written below the directory, "a file" apart
        // 0 means that the contents are not compared, as in the failing cases and the one that
        // writes all the sets.
        std::int32_t blockBits = 0;      // of the one set written into out/, checked against data/
    } cases[] = {
        {{"--help"}, 0, "Writes the table files", "", {}},
        {{"-h", "out"}, 0, "Writes the table files", "", {}},
        {{"out", "--help"}, 0, "Writes the table files", "", {}},
        {{"--version"}, 0, std::string("make-tables ") + ProgramVersion + "\n", "", {}},
        {{}, 2, "", "make-tables: DIRECTORY is required" + help, {}},
        {{"--frob"}, 2, "", "make-tables: The following argument was not expected: --frob" + help, {}},
        {{"-x", "out"}, 2, "", "make-tables: The following argument was not expected: -x" + help, {}},
        {{"out", "out"}, 2, "", "make-tables: The following argument was not expected: out" + help, {}},
        {{"--block-bits", "64", "out"},
         2,
         "",
         "make-tables: --block-bits: '64' is not 128, 192 or 256" + help,
         {}},
        {{"--block-bits", "129", "out"},
         2,
         "",
         "make-tables: --block-bits: '129' is not 128, 192 or 256" + help,
         {}},
        {{"--block-bits", "out"},
         2,
         "",
         "make-tables: --block-bits: 'out' is not 128, 192 or 256" + help,
         {}},
        {{"out", "--block-bits"}, 2, "", "make-tables: --block-bits: 1 required B missing" + help, {}},
        {{"--block-bits=", "256", "out"},
         2,
         "",
         "make-tables: --block-bits: the value after '=' is empty" + help,
         {}},
        {{"--help=", "out"}, 2, "", "make-tables: --help takes no value" + help, {}},
        {{"a file"}, 2, "", "make-tables: DIRECTORY: 'a file' exists and is no directory" + help, {}},
        {{"a file/out"},
         2,
         "",
         "make-tables: DIRECTORY: 'a file/out' lies under 'a file', which is no directory" + help,
         {}},
        {{""}, 2, "", "make-tables: DIRECTORY: an empty path names no directory" + help, {}},
        {{"--block-bits=256", "out"}, 0, "", "", oneSet, 256},
        {{"-b", "192", "out"}, 0, "", "", oneSet, 192},
        {{"--", "--help"},
         0,
         "",
         "",
         {"--help/block192/table.128", "--help/block192/table.192", "--help/block192/table.256",
          "--help/block256/table.128", "--help/block256/table.192", "--help/block256/table.256",
          "--help/table.128", "--help/table.192", "--help/table.256"}},
    };
    for (const auto& c : cases) {
        std::string shown = "make-tables";
        for (const std::string& argument : c.args) shown += " [" + argument + "]";
        SCOPED_TRACE(shown);
        const test::TempDir dir("make-tables");
        ASSERT_FALSE(dir.path().empty());
        // A regular file in the place of a directory, for the cases that name it or a path below
        // it. It exists in every case, so the listing further down has to leave it out.
        test::writeFile(dir.file("a file"), "not a directory");
        const test::Outcome outcome = runMakeTables(c.args, dir.path());
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
        // An empty expected start would match any output, so here the output itself must be empty.
        if (c.out.empty()) {
            EXPECT_EQ(outcome.out, "");
        }
        EXPECT_EQ(outcome.err, c.err);
        std::vector<std::string> files;
        // Directories are listed with the marker "<dir>" in place of their bytes and are dropped,
        // so only written files are compared. The comparison depends on order, and the expected
        // lists are sorted by path.
        for (const auto& [path, bytes] : test::filesBelow(dir.path())) {
            if (bytes != "<dir>" && path != "a file") files.push_back(path);
        }
        EXPECT_EQ(files, c.files);
        if (c.blockBits != 0) {
            for (const std::int32_t keyLen : KeyLengths) {
                // One set goes into out/ itself whatever its block length, so the fresh path is
                // built with 128 and the committed path with the real length.
                expectSameFile(setPath(dir.file("out"), 128, keyLen), dataPath(c.blockBits, keyLen));
            }
        }
    }
}

// Table indices read while the records run.
struct Usage {
    // Bit i stands for entry i. The S reads of the key expansion are not noted, so full coverage
    // has to come from the encryption rounds alone.
    std::bitset<256> S;   // by the encryption rounds
    std::bitset<256> Si;  // by the decryption rounds
    std::bitset<256> Logtable;
    std::bitset<256> Alogtable;
};

// The state fills column by column: byte 5 of the block goes to row 1, column 1. Columns beyond
// the block are not touched.
void loadState(State& state, const Bytes& block) {
    for (std::size_t k = 0; k < block.size(); ++k) {
        state[k % 4][k / 4] = block[k];
    }
}

// The inverse of loadState. The length comes from Nb, giving 16, 24 or 32 bytes for 4, 6 or 8
// columns.
Bytes storeState(const State& state, std::uint8_t Nb) {
    Bytes block(4u * Nb);
    for (std::size_t k = 0; k < block.size(); ++k) {
        block[k] = state[k % 4][k / 4];
    }
    return block;
}

// Has to run before substituteBytes, because the state bytes are the table indices only until they
// are replaced. Only the Nb columns in use are counted.
void noteSubstitution(const State& state, std::uint8_t Nb, std::bitset<256>& used) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < Nb; ++j) {
            used.set(state[i][j]);
        }
    }
}

// The products a column mixing takes: coefficient coefficients[n] times the
// byte n rows below. A coefficient of 1 is a plain XOR, no product; a zero
// byte gives 0 without a table read.
void noteMixing(const State& state, std::uint8_t Nb, const std::uint8_t (&coefficients)[4], Usage& usage) {
    for (int j = 0; j < Nb; ++j) {
        for (int i = 0; i < 4; ++i) {
            for (int n = 0; n < 4; ++n) {
                const std::uint8_t c = coefficients[n];
                // Rows wrap around: for row 3 the coefficients meet rows 3, 0, 1 and 2 of the same
                // column.
                const std::uint8_t b = state[(i + n) % 4][j];
                if (c == 1 || b == 0) {
                    continue;
                }
                usage.Logtable.set(c);
                usage.Logtable.set(b);
                // The product's logarithm is the sum of both logarithms, reduced because the
                // non-zero field elements form a cycle of 255. Logarithms of 200 and 100 read
                // entry 300 % 255 = 45. The remainder ends at 254, so index 255 is never marked
                // here.
                usage.Alogtable.set((unsigned{Logtable[c]} + unsigned{Logtable[b]}) % 255);
            }
        }
    }
}

// Two of the four coefficients are 1, so an encryption round notes at most two products for each
// output byte. In the inverse none is 1, so a decryption round can note four.
constexpr std::uint8_t MixCoefficients[4] = {0x02, 0x03, 0x01, 0x01};
constexpr std::uint8_t InvMixCoefficients[4] = {0x0e, 0x0b, 0x0d, 0x09};

// Runs the cipher through the core's step functions and notes the indices just before each step
// that overwrites them. The caller compares the result with encryptState, which shows that the
// noted indices belong to a true encryption.
Bytes replayEncryption(const Bytes& plaintext, const KeySchedule& schedule, int Nr, Usage& usage) {
    const auto Nb = static_cast<std::uint8_t>(plaintext.size() / 4);
    State state{};
    loadState(state, plaintext);
    addRoundKey(state, schedule[0], Nb);
    for (int r = 1; r <= Nr; ++r) {
        noteSubstitution(state, Nb, usage.S);
        substituteBytes(state, S, Nb);
        // The second argument is the direction: 0 shifts for encryption, 1 for decryption.
        shiftRows(state, 0, Nb);
        // The last round has no column mixing, so it must not add products to the usage either.
        if (r < Nr) {
            noteMixing(state, Nb, MixCoefficients, usage);
            mixColumns(state, Nb);
        }
        addRoundKey(state, schedule[r], Nb);
    }
    return storeState(state, Nb);
}

// Undoes the encryption from its end, taking the round keys from Nr down to 0. The last encryption
// round had no mixing, so its substitution and shift are undone before the loop.
Bytes replayDecryption(const Bytes& ciphertext, const KeySchedule& schedule, int Nr, Usage& usage) {
    const auto Nb = static_cast<std::uint8_t>(ciphertext.size() / 4);
    State state{};
    loadState(state, ciphertext);
    addRoundKey(state, schedule[Nr], Nb);
    noteSubstitution(state, Nb, usage.Si);
    substituteBytes(state, Si, Nb);
    shiftRows(state, 1, Nb);
    for (int r = Nr - 1; r >= 1; --r) {
        // The round key is added before the inverse mixing. The plain schedule therefore serves
        // both directions, and the products noted are those of the state with the key already in
        // it.
        addRoundKey(state, schedule[r], Nb);
        noteMixing(state, Nb, InvMixCoefficients, usage);
        invMixColumns(state, Nb);
        noteSubstitution(state, Nb, usage.Si);
        substituteBytes(state, Si, Nb);
        shiftRows(state, 1, Nb);
    }
    // Round key 0 was added before the first encryption round, so it comes off last and no mixing
    // follows.
    addRoundKey(state, schedule[0], Nb);
    return storeState(state, Nb);
}

// The key expansion recurrence, noting the round constants it consumes; its
// columns must be those of the core's schedule.
std::bitset<30> replayKeyExpansion(const Bytes& key, int Nb, int Nr, const KeySchedule& schedule) {
    const int Nk = static_cast<int>(key.size()) / 4;
    // One round key before the first round and one for each round: 8 columns with 14 rounds need 8
    // * 15 = 120.
    const int columns = Nb * (Nr + 1);
    std::vector<std::array<std::uint8_t, 4>> w(static_cast<std::size_t>(columns));
    std::bitset<30> used;
    for (int t = 0; t < columns; ++t) {
        std::array<std::uint8_t, 4>& column = w[static_cast<std::size_t>(t)];
        // The first Nk columns are the key itself and consume no round constant.
        if (t < Nk) {
            for (int i = 0; i < 4; ++i) column[i] = key[static_cast<std::size_t>(4 * t + i)];
        } else {
            std::array<std::uint8_t, 4> g = w[static_cast<std::size_t>(t - 1)];
            if (t % Nk == 0) {
                // Rotation by one row and substitution in one step: row 0 takes the substituted
                // byte of row 1, and row 3 that of row 0.
                g = {S[g[1]], S[g[2]], S[g[3]], S[g[0]]};
                // With Nk = 4 column 4 uses constant 0 and column 8 constant 1. The longest
                // expansion here has 120 columns, where column 116 uses constant 28, so 30 bits
                // are enough.
                used.set(static_cast<std::size_t>(t / Nk - 1));
                g[0] ^= static_cast<std::uint8_t>(rcon[t / Nk - 1]);
            } else if (Nk == 8 && t % Nk == 4) {
                // Only 256-bit keys have this extra substitution halfway between two multiples of
                // Nk, as at column 12, without rotation and without a round constant.
                g = {S[g[0]], S[g[1]], S[g[2]], S[g[3]]};
            }
            for (int i = 0; i < 4; ++i) column[i] = w[static_cast<std::size_t>(t - Nk)][i] ^ g[i];
        }
        for (int i = 0; i < 4; ++i) {
            // The flat column number is split into round key and column by Nb, not by Nk: with Nb
            // = 6, column 13 is column 1 of round key 2.
            EXPECT_EQ(column[i], schedule[t / Nb][i][t % Nb]) << "column " << t << " row " << i;
        }
    }
    return used;
}

struct PairLengths {
    std::int32_t keyLen;
    int Nr;
    // Round constants the key expansion consumes: one for every multiple of
    // Nk among its Nb (Nr + 1) columns after the first Nk.
    int roundConstants;
};

struct BlockSet {
    std::int32_t blockBits;
    PairLengths pairs[3];
};

// The round count follows the longer of key and block: 10, 12 or 14 for 128, 192 or 256 bits. For
// 192-bit blocks with a 128-bit key there are 6 * 13 = 78 columns, and the multiples of 4 from 4
// to 76 give 19 round constants.
constexpr BlockSet Sets[] = {
    {128, {{128, 10, 10}, {192, 12, 8}, {256, 14, 7}}},
    {192, {{128, 12, 19}, {192, 12, 12}, {256, 14, 11}}},
    {256, {{128, 14, 29}, {192, 14, 19}, {256, 14, 14}}},
};

// GoogleTest finds this through the namespace of BlockSet and prints the parameter with it instead
// of as raw bytes.
void PrintTo(const BlockSet& set, std::ostream* out) {
    *out << set.blockBits << "-bit blocks";
}

class TableSet : public testing::TestWithParam<BlockSet> {};

// The layout checks are inside parseTable; the count here also catches records that it skipped.
TEST_P(TableSet, HasTheRecordLayout) {
    const std::int32_t blockBits = GetParam().blockBits;
    for (const std::int32_t keyLen : KeyLengths) {
        SCOPED_TRACE(dataPath(blockBits, keyLen));
        EXPECT_EQ(parseTable(readFile(dataPath(blockBits, keyLen)), blockBits, keyLen).size(),
                  static_cast<std::size_t>(Records));
    }
}

// Each record's key is expanded twice and its block is processed three ways: by the replay, by the
// core and by the reference. The coverage counts at the end mean something only because these
// agree.
TEST_P(TableSet, RecordsReadEveryReachableTableEntry) {
    const std::int32_t blockBits = GetParam().blockBits;
    const auto Nb = static_cast<std::uint8_t>(blockBits / 32);
    for (const PairLengths& pair : GetParam().pairs) {
        SCOPED_TRACE(dataPath(blockBits, pair.keyLen));
        const std::vector<TableRecord> records =
            parseTable(readFile(dataPath(blockBits, pair.keyLen)), blockBits, pair.keyLen);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(Records));
        // A new Usage for each key length, so every file has to reach full coverage by itself and
        // cannot lean on the other two.
        Usage usage;
        for (int n = 0; n < Records; ++n) {
            SCOPED_TRACE("record " + std::to_string(n + 1));
            const TableRecord& record = records[static_cast<std::size_t>(n)];
            const Bytes key = fromHex(record.keyText);
            KeyMatrix keyMatrix{};
            for (std::size_t k = 0; k < key.size(); ++k) {
                // The key fills its matrix by columns, as the block fills the state; with shorter
                // keys the remaining columns stay zero.
                keyMatrix[k % 4][k / 4] = key[k];
            }
            KeySchedule schedule{};
            // An assertion that stops the test, since everything below works from this schedule.
            ASSERT_EQ(expandKey(keyMatrix, pair.keyLen, blockBits, schedule), 0);

            const std::bitset<30> constants = replayKeyExpansion(key, Nb, pair.Nr, schedule);
            // The constants used must be the first ones without a gap: 10 of them give the mask
            // 0x3FF.
            EXPECT_EQ(constants.to_ullong(), (1ull << pair.roundConstants) - 1);

            // The replay must be the core's own encryption or decryption, and
            // the reference's.
            State state{};
            // The core's functions change the state in place, so it gets its own copy and the
            // record's block stays intact for the replay and the reference.
            loadState(state, record.block);
            // Encryptions feed usage.S and decryptions usage.Si, while both add to the two
            // logarithm tables.
            if (n < EncryptionRecords) {
                const Bytes replayed = replayEncryption(record.block, schedule, pair.Nr, usage);
                encryptState(state, pair.keyLen, blockBits, schedule);
                EXPECT_EQ(toUpperHex(replayed), toUpperHex(storeState(state, Nb)));
                EXPECT_EQ(toUpperHex(replayed), toUpperHex(reference::encryptBlock(key, record.block)));
            } else {
                const Bytes replayed = replayDecryption(record.block, schedule, pair.Nr, usage);
                decryptState(state, pair.keyLen, blockBits, schedule);
                EXPECT_EQ(toUpperHex(replayed), toUpperHex(storeState(state, Nb)));
                EXPECT_EQ(toUpperHex(replayed), toUpperHex(reference::decryptBlock(key, record.block)));
            }
        }
        // Checked after all records, because a single one cannot reach every entry: ten rounds on
        // 16 bytes are 160 lookups, while 64 such records make 10240.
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

INSTANTIATE_TEST_SUITE_P(BlockLengths, TableSet, testing::ValuesIn(Sets),
                         [](const testing::TestParamInfo<BlockSet>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the name is built from the bare number of bits.
                             return "Block" + std::to_string(info.param.blockBits);
                         });

}  // namespace
}  // namespace rijndael
