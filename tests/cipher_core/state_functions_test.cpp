// The four state functions over all nine length pairs: against the plain
// reference (which covers 192- and 256-bit blocks, for which there are no
// published vectors), the round-limited semantics, the columns they must not
// touch, and their result codes. (The fixed vectors of every pair are in
// vectors/, checked by the vector runner.)
#include <gtest/gtest.h>

#include <cstdint>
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

// A key and plaintext drawn from a fixed-seed generator, in both forms, with
// the schedule expanded and the reference's intermediate states X0 .. XNr.
struct Case {
    LengthPair pair;
    int Nb = 0;
    int Nr = 0;
    Bytes keyBytes;
    Bytes plain;
    KeySchedule schedule{};
    std::vector<Bytes> trace;

    void load(State& state, const Bytes& block) const { loadMatrix(state, toHex(block)); }
    std::string plainHex() const { return toHex(plain); }
    std::string cipherHex() const { return toHex(trace.back()); }
    std::string roundHex(int r) const { return toHex(trace[static_cast<std::size_t>(r)]); }
};

Case makeCase(const LengthPair& pair, std::mt19937& rng) {
    Case c;
    c.pair = pair;
    c.Nb = pair.blockLen / 32;
    c.keyBytes = randomBytes(rng, static_cast<std::size_t>(pair.keyLen / 8));
    c.plain = randomBytes(rng, static_cast<std::size_t>(pair.blockLen / 8));
    c.Nr = reference::rounds(c.keyBytes.size(), c.plain.size());
    KeyMatrix key{};
    loadMatrix(key, toHex(c.keyBytes));
    EXPECT_EQ(expandKey(key, pair.keyLen, pair.blockLen, c.schedule), CORE_OK);
    c.trace = reference::encryptionStates(c.keyBytes, c.plain);
    return c;
}

TEST(StateFunctions, AllPairsAgreeWithTheReferenceBothWays) {
    std::mt19937 rng(7);
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        for (int trial = 0; trial < 25; ++trial) {
            const Case c = makeCase(pair, rng);
            ASSERT_EQ(toHex(reference::decryptBlock(c.keyBytes, c.trace.back())), c.plainHex())
                << "the reference undoes itself";
            State state{};
            c.load(state, c.plain);
            ASSERT_EQ(encryptState(state, pair.keyLen, pair.blockLen, c.schedule), CORE_OK);
            ASSERT_EQ(matrixHex(state, c.Nb), c.cipherHex());
            ASSERT_EQ(decryptState(state, pair.keyLen, pair.blockLen, c.schedule), CORE_OK);
            ASSERT_EQ(matrixHex(state, c.Nb), c.plainHex());
        }
    }
}

// encryptStateRounds(R) gives XR; decryptStateRounds(R) from the ciphertext
// gives the plaintext for 0, XR for 1 .. Nr - 1, and X(Nr - 1) for Nr.
TEST(StateFunctions, RoundLimitedResultsForEveryCount) {
    std::mt19937 rng(11);
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const Case c = makeCase(pair, rng);
        for (int R = 0; R <= c.Nr; ++R) {
            SCOPED_TRACE("R = " + std::to_string(R));
            State state{};
            c.load(state, c.plain);
            std::int32_t rounds = R;
            ASSERT_EQ(encryptStateRounds(state, pair.keyLen, pair.blockLen, c.schedule, rounds), CORE_OK);
            EXPECT_EQ(rounds, R);
            EXPECT_EQ(matrixHex(state, c.Nb), c.roundHex(R));

            c.load(state, c.trace.back());
            rounds = R;
            ASSERT_EQ(decryptStateRounds(state, pair.keyLen, pair.blockLen, c.schedule, rounds), CORE_OK);
            EXPECT_EQ(rounds, R);
            const std::string expected = R == 0 ? c.plainHex() : c.roundHex(R == c.Nr ? c.Nr - 1 : R);
            EXPECT_EQ(matrixHex(state, c.Nb), expected);
        }
    }
}

// Counts outside 0 .. Nr: above Nr is lowered in the caller's variable; a
// negative count stays as it is and works as 0.
TEST(StateFunctions, RoundCountsOutsideTheRange) {
    std::mt19937 rng(13);
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const Case c = makeCase(pair, rng);
        struct Count {
            std::int32_t given, after;
            bool x0;  // encryption gives X0 rather than the ciphertext
        };
        const Count counts[] = {{20, c.Nr, false}, {c.Nr + 1, c.Nr, false}, {0x7fffffff, c.Nr, false},
                                {-3, -3, true},    {-1, -1, true},          {INT32_MIN, INT32_MIN, true}};
        for (const auto& count : counts) {
            SCOPED_TRACE("R = " + std::to_string(count.given));
            State state{};
            c.load(state, c.plain);
            std::int32_t rounds = count.given;
            ASSERT_EQ(encryptStateRounds(state, pair.keyLen, pair.blockLen, c.schedule, rounds), CORE_OK);
            EXPECT_EQ(rounds, count.after);
            EXPECT_EQ(matrixHex(state, c.Nb), count.x0 ? c.roundHex(0) : c.cipherHex());

            c.load(state, c.trace.back());
            rounds = count.given;
            ASSERT_EQ(decryptStateRounds(state, pair.keyLen, pair.blockLen, c.schedule, rounds), CORE_OK);
            EXPECT_EQ(rounds, count.after);
            EXPECT_EQ(matrixHex(state, c.Nb), count.x0 ? c.plainHex() : c.roundHex(c.Nr - 1));
        }
    }
}

// Whatever the caller keeps in columns Nb .. 7 survives all four functions.
TEST(StateFunctions, ColumnsFromNbOnAreUntouched) {
    std::mt19937 rng(17);
    for (const auto& pair : AllLengthPairs) {
        SCOPED_TRACE(pairName(pair));
        const Case c = makeCase(pair, rng);
        for (int op = 0; op < 4; ++op) {
            SCOPED_TRACE("operation " + std::to_string(op));
            State state;
            loadMatrix(state, countingHex(0xc0, 32));
            c.load(state, c.plain);
            State before;
            std::memcpy(before, state, sizeof state);
            std::int32_t rounds = c.Nr / 2;
            switch (op) {
                case 0: encryptState(state, pair.keyLen, pair.blockLen, c.schedule); break;
                case 1: decryptState(state, pair.keyLen, pair.blockLen, c.schedule); break;
                case 2: encryptStateRounds(state, pair.keyLen, pair.blockLen, c.schedule, rounds); break;
                default: decryptStateRounds(state, pair.keyLen, pair.blockLen, c.schedule, rounds); break;
            }
            EXPECT_NE(matrixHex(state, c.Nb), matrixHex(before, c.Nb));
            for (int i = 0; i < 4; ++i) {
                for (int j = c.Nb; j < MaxBlockColumns; ++j) {
                    EXPECT_EQ(state[i][j], before[i][j]) << "row " << i << " column " << j;
                }
            }
        }
    }
}

// The block length is tested first, then the larger length; the key length is
// never tested by itself. On failure the state and the count are as they were.
TEST(StateFunctions, ResultCodesAndNothingChangedOnFailure) {
    struct Failure {
        std::int32_t keyLen, blockLen, result;
    };
    const Failure cases[] = {
        {100, 100, CORE_BAD_BLOCK_LENGTH},  {128, 100, CORE_BAD_BLOCK_LENGTH},
        {512, 64, CORE_BAD_BLOCK_LENGTH},   {128, 0, CORE_BAD_BLOCK_LENGTH},
        {160, 128, CORE_BAD_LARGER_LENGTH}, {300, 256, CORE_BAD_LARGER_LENGTH},
        {257, 192, CORE_BAD_LARGER_LENGTH},
    };
    KeySchedule schedule{};
    KeyMatrix key{};
    loadMatrix(key, countingHex(0, 32));
    ASSERT_EQ(expandKey(key, 256, 256, schedule), CORE_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keyLen) + ", block " + std::to_string(c.blockLen));
        for (int op = 0; op < 4; ++op) {
            SCOPED_TRACE("operation " + std::to_string(op));
            State state;
            loadMatrix(state, countingHex(0x31, 32));
            const std::string before = wholeMatrixHex(state);
            std::int32_t rounds = 99;
            std::int32_t result = 1;
            switch (op) {
                case 0: result = encryptState(state, c.keyLen, c.blockLen, schedule); break;
                case 1: result = decryptState(state, c.keyLen, c.blockLen, schedule); break;
                case 2: result = encryptStateRounds(state, c.keyLen, c.blockLen, schedule, rounds); break;
                default: result = decryptStateRounds(state, c.keyLen, c.blockLen, schedule, rounds); break;
            }
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(wholeMatrixHex(state), before);
            EXPECT_EQ(rounds, 99);
        }
    }
}

// With a 128-bit block a key length of 100 is no error: Nr comes from the
// block length, and the schedule is taken as it is.
TEST(StateFunctions, UnsupportedSmallerKeyLengthRunsWithTheBlockRounds) {
    std::mt19937 rng(19);
    const Case c = makeCase({128, 128}, rng);
    State state{};
    c.load(state, c.plain);
    EXPECT_EQ(encryptState(state, 100, 128, c.schedule), CORE_OK);
    EXPECT_EQ(matrixHex(state, 4), c.cipherHex());
    EXPECT_EQ(decryptState(state, 100, 128, c.schedule), CORE_OK);
    EXPECT_EQ(matrixHex(state, 4), c.plainHex());
    std::int32_t rounds = 50;
    c.load(state, c.plain);
    EXPECT_EQ(encryptStateRounds(state, 100, 128, c.schedule, rounds), CORE_OK);
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(matrixHex(state, 4), c.cipherHex());
}

}  // namespace
}  // namespace rijndael::test
