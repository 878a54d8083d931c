// The five round transformations on their own: known columns, row rotations,
// inverses, and the columns they must not touch.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "cipher_core/cipher_core.h"
#include "cipher_core/tables.h"
#include "tests/support/bytes.h"
#include "tests/support/matrix_hex.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael::test {
namespace {

// The widths of 128-, 192- and 256-bit blocks; the last test below covers what happens with
// others.
const std::uint8_t kWidths[] = {4, 6, 8};

// A state whose every byte differs, so that a moved byte is recognisable.
void fillDistinct(State& state) {
    // Row r of column c gets 0x20 + 4c + r. All eight columns are filled whatever width a test
    // uses, so a write past column Nb - 1 shows up.
    loadMatrix(state, countingHex(0x20, 32));
}

// Row i of the state as a list of the columns its bytes came from, for a state
// filled with fillDistinct.
std::string rowOrigins(const State& state, int i, int Nb) {
    std::string out;
    for (int j = 0; j < Nb; ++j) {
        // Undoes the filling: k is 4c + r, and the division drops the row. 0x2d gives 13, so that
        // byte started in column 3. Holds only while bytes have been moved and not altered.
        const int k = state[i][j] - 0x20;
        out += std::to_string(k / 4);
        if (j + 1 < Nb) {
            out += ",";
        }
    }
    return out;
}

TEST(ShiftRows, ForwardRotationsForFourAndEightColumns) {
    State state;
    fillDistinct(state);
    shiftRows(state, 0, 4);
    EXPECT_EQ(rowOrigins(state, 0, 4), "0,1,2,3");
    // Read as where each byte came from: column 0 now holds the byte of column 1, a left rotation
    // by one.
    EXPECT_EQ(rowOrigins(state, 1, 4), "1,2,3,0");
    EXPECT_EQ(rowOrigins(state, 2, 4), "2,3,0,1");
    EXPECT_EQ(rowOrigins(state, 3, 4), "3,0,1,2");

    // shiftRows works in place, so the state is filled again before each width; otherwise the
    // rotations would add up.
    fillDistinct(state);
    // Six columns keep the offsets 1, 2, 3 of the four-column case.
    shiftRows(state, 0, 6);
    EXPECT_EQ(rowOrigins(state, 1, 6), "1,2,3,4,5,0");
    EXPECT_EQ(rowOrigins(state, 2, 6), "2,3,4,5,0,1");
    EXPECT_EQ(rowOrigins(state, 3, 6), "3,4,5,0,1,2");

    // Eight columns rotate rows 1, 2, 3 by 1, 3, 4.
    fillDistinct(state);
    shiftRows(state, 0, 8);
    EXPECT_EQ(rowOrigins(state, 0, 8), "0,1,2,3,4,5,6,7");
    EXPECT_EQ(rowOrigins(state, 1, 8), "1,2,3,4,5,6,7,0");
    EXPECT_EQ(rowOrigins(state, 2, 8), "3,4,5,6,7,0,1,2");
    EXPECT_EQ(rowOrigins(state, 3, 8), "4,5,6,7,0,1,2,3");
}

TEST(ShiftRows, InverseRotatesRight) {
    State state;
    fillDistinct(state);
    // Direction 1 is the inverse. Row 3 moves right by 3, which for four columns looks like left
    // by 1.
    shiftRows(state, 1, 4);
    EXPECT_EQ(rowOrigins(state, 1, 4), "3,0,1,2");
    EXPECT_EQ(rowOrigins(state, 3, 4), "1,2,3,0");
    fillDistinct(state);
    shiftRows(state, 1, 8);
    // Row 2 of eight columns moves right by 3, so column 0 takes its byte from column (0 - 3 + 8)
    // mod 8 = 5.
    EXPECT_EQ(rowOrigins(state, 2, 8), "5,6,7,0,1,2,3,4");
}

TEST(Transformations, InversesRestoreTheState) {
    for (const std::uint8_t Nb : kWidths) {
        SCOPED_TRACE("Nb " + std::to_string(Nb));
        State state;
        fillDistinct(state);
        const std::string before = wholeMatrixHex(state);

        shiftRows(state, 0, Nb);
        // Without this check a pair of functions that did nothing would pass as inverses. The same
        // guard follows each forward step below.
        EXPECT_NE(wholeMatrixHex(state), before);
        shiftRows(state, 1, Nb);
        // Each pair has to return to the starting state, since the next pair goes on from it and
        // compares with the same text. The whole matrix is compared, columns from Nb on included.
        EXPECT_EQ(wholeMatrixHex(state), before);

        substituteBytes(state, S, Nb);
        EXPECT_NE(wholeMatrixHex(state), before);
        substituteBytes(state, Si, Nb);
        EXPECT_EQ(wholeMatrixHex(state), before);

        // The first column, 20 21 22 23, becomes 22 27 20 25, so the change is visible. Columns of
        // four equal bytes would stay as they are.
        mixColumns(state, Nb);
        EXPECT_NE(wholeMatrixHex(state), before);
        invMixColumns(state, Nb);
        EXPECT_EQ(wholeMatrixHex(state), before);

        State key;
        loadMatrix(key, countingHex(0x9c, 32));
        addRoundKey(state, key, Nb);
        EXPECT_NE(wholeMatrixHex(state), before);
        // XOR with the same key twice cancels out, so addRoundKey is its own inverse.
        addRoundKey(state, key, Nb);
        EXPECT_EQ(wholeMatrixHex(state), before);
    }
}

// d4bf5d30 is the first column of round 1 in FIPS-197 Appendix B; the others
// are the widely published MixColumns examples, equal bytes included.
TEST(MixColumns, KnownColumnsAndBack) {
    struct Case {
        const char* before;
        const char* after;
    };
    // Four equal bytes come back unchanged because the coefficients 2, 3, 1, 1 XOR to 1. In
    // d4d4d4d5 the column XOR is 01, so the first byte becomes d4 ^ 01 = d5.
    const Case cases[] = {
        {"db135345", "8e4da1bc"}, {"d4bf5d30", "046681e5"}, {"f20a225c", "9fdc589d"},
        {"d4d4d4d5", "d5d5d7d6"}, {"2d26314c", "4d7ebdf8"}, {"01010101", "01010101"},
        {"c6c6c6c6", "c6c6c6c6"}, {"00000000", "00000000"},
    };
    for (const std::uint8_t Nb : kWidths) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.before) + ", Nb " + std::to_string(Nb));
            State state{};
            std::string column;
            std::string mixed;
            // The same column is repeated across the width, so every column position is checked
            // and not just the first.
            for (int j = 0; j < Nb; ++j) {
                column += c.before;
                mixed += c.after;
            }
            loadMatrix(state, column);
            mixColumns(state, Nb);
            EXPECT_EQ(matrixHex(state, Nb), mixed);
            invMixColumns(state, Nb);
            EXPECT_EQ(matrixHex(state, Nb), column);
        }
    }
}

// Against the xtime-based mixing of the reference, on states rich in zero
// bytes (a zero byte takes a path of its own in the mixing) and every width.
TEST(MixColumns, AgreesWithXtimeMixingIncludingZeroBytes) {
    // A fixed seed gives the same blocks on each run, so a failing trial can be repeated.
    std::mt19937 rng(4242);
    for (const std::uint8_t Nb : kWidths) {
        SCOPED_TRACE("Nb " + std::to_string(Nb));
        for (int trial = 0; trial < 500; ++trial) {
            Bytes block(static_cast<std::size_t>(4 * Nb));
            for (auto& b : block) {
                // One draw decides whether the byte is zero, about one time in four, and a second
                // draw supplies the value otherwise, of which the cast keeps the low eight bits.
                b = (rng() % 4 == 0) ? 0 : static_cast<std::uint8_t>(rng());
            }
            State state{};
            for (std::size_t k = 0; k < block.size(); ++k) {
                // Flat byte k sits in row k mod 4 of column k / 4, the order the reference uses:
                // byte 13 is row 1, column 3.
                state[k % 4][k / 4] = block[k];
            }
            Bytes mixed = block;
            // The reference mixes in place, so each direction gets its own copy of the block.
            reference::mixColumns(mixed);
            Bytes unmixed = block;
            reference::invMixColumns(unmixed);

            State forward;
            // State is an array type and can't be assigned, hence memcpy.
            std::memcpy(forward, state, sizeof state);
            mixColumns(forward, Nb);
            State inverse;
            std::memcpy(inverse, state, sizeof state);
            // The inverse starts from the original state, not from the mixed one, so an error that
            // both directions share can't cancel out.
            invMixColumns(inverse, Nb);
            for (std::size_t k = 0; k < block.size(); ++k) {
                ASSERT_EQ(forward[k % 4][k / 4], mixed[k]) << "byte " << k;
                ASSERT_EQ(inverse[k % 4][k / 4], unmixed[k]) << "byte " << k;
            }
        }
    }
}

TEST(SubstituteBytes, UsesTheGivenBox) {
    State state{};
    // Four bytes fill column 0 only, which is why one column is compared although four are
    // substituted.
    loadMatrix(state, "000153ff");
    substituteBytes(state, S, 4);
    EXPECT_EQ(matrixHex(state, 1), "637ced16");
    // The box passed in is all that decides the direction; the function is the same for both.
    substituteBytes(state, Si, 4);
    EXPECT_EQ(matrixHex(state, 1), "000153ff");
}

// Each transformation, for each width, leaves columns Nb .. 7 exactly as they were.
TEST(Transformations, ColumnsFromNbOnAreUntouched) {
    State key;
    loadMatrix(key, countingHex(0x77, 32));
    for (const std::uint8_t Nb : kWidths) {
        struct Step {
            const char* name;
            // One signature for all steps, so that a single loop can run them; those that need no
            // key ignore it. The lambdas capture nothing, which is what lets them convert to plain
            // function pointers.
            void (*apply)(State&, const State&, std::uint8_t);
        };
        const Step steps[] = {
            {"addRoundKey", [](State& s, const State& k, std::uint8_t nb) { addRoundKey(s, k, nb); }},
            {"substituteBytes S", [](State& s, const State&, std::uint8_t nb) { substituteBytes(s, S, nb); }},
            {"substituteBytes Si",
             [](State& s, const State&, std::uint8_t nb) { substituteBytes(s, Si, nb); }},
            {"shiftRows 0", [](State& s, const State&, std::uint8_t nb) { shiftRows(s, 0, nb); }},
            {"shiftRows 1", [](State& s, const State&, std::uint8_t nb) { shiftRows(s, 1, nb); }},
            {"mixColumns", [](State& s, const State&, std::uint8_t nb) { mixColumns(s, nb); }},
            {"invMixColumns", [](State& s, const State&, std::uint8_t nb) { invMixColumns(s, nb); }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.name) + ", Nb " + std::to_string(Nb));
            State state;
            // Filled afresh for each step, so no step sees the result of the one before.
            fillDistinct(state);
            State before;
            std::memcpy(before, state, sizeof state);
            step.apply(state, key, Nb);
            // A step that did nothing would pass the loop below without proving anything.
            EXPECT_NE(matrixHex(state, Nb), matrixHex(before, Nb)) << "the step did something";
            for (int i = 0; i < 4; ++i) {
                // Empty for Nb = 8, where the block takes up every column.
                for (int j = Nb; j < MaxBlockColumns; ++j) {
                    EXPECT_EQ(state[i][j], before[i][j]) << "row " << i << " column " << j;
                }
            }
        }
    }
}

// No caller passes another width or direction; the state is then left alone.
TEST(Transformations, OtherWidthsAndDirectionsLeaveTheState) {
    State key;
    loadMatrix(key, countingHex(0x77, 32));
    // The list has values below, between and above the three widths; 9 and 255 would run past the
    // eight columns of the state if they were used as loop bounds.
    for (const std::uint8_t Nb : {0, 5, 7, 9, 255}) {
        SCOPED_TRACE("Nb " + std::to_string(Nb));
        State state;
        fillDistinct(state);
        const std::string before = wholeMatrixHex(state);
        addRoundKey(state, key, Nb);
        substituteBytes(state, S, Nb);
        shiftRows(state, 0, Nb);
        mixColumns(state, Nb);
        invMixColumns(state, Nb);
        EXPECT_EQ(wholeMatrixHex(state), before);
    }
    State state;
    fillDistinct(state);
    const std::string before = wholeMatrixHex(state);
    // The width is valid here, so it is the direction, neither 0 nor 1, that makes the call leave
    // the state alone.
    shiftRows(state, 2, 4);
    EXPECT_EQ(wholeMatrixHex(state), before);
}

}  // namespace
}  // namespace rijndael::test
