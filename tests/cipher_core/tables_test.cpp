// The constant tables, derived here again from GF(2^8) arithmetic, gfMul
// against a shift-and-add product, and the length rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cipher_core/length_rule.h"
#include "cipher_core/tables.h"
#include "cipher_core/transformations.h"

namespace rijndael::test {
namespace {

// Product modulo x^8 + x^4 + x^3 + x + 1 by shifting and adding, one bit of b at a time.
std::uint8_t slowMul(std::uint8_t a, std::uint8_t b) {
    // Kept wider than a byte because a left shift can set bit 8, which the reduction has to see
    // before it is removed.
    unsigned product = 0;
    unsigned shifted = a;
    for (int bit = 0; bit < 8; ++bit) {
        if (b & (1u << bit)) {
            // For 0x57 * 0x13 the set bits 0, 1 and 4 add 0x57, 0xae and 0x07, giving 0xfe.
            product ^= shifted;
        }
        shifted <<= 1;
        if (shifted & 0x100) {
            // 0x11b carries bit 8 itself, so the XOR clears that bit and reduces in one step, and
            // shifted is below 0x100 again before the next turn: 0xae becomes 0x15c, then 0x47.
            shifted ^= 0x11b;
        }
    }
    return static_cast<std::uint8_t>(product);
}

std::uint8_t slowInverse(std::uint8_t x) {
    // Zero has no inverse; the substitution box is defined with 0 standing in for it, so S[0] is
    // the affine constant 0x63 alone.
    if (x == 0) {
        return 0;
    }
    for (unsigned y = 1; y < 256; ++y) {
        if (slowMul(x, static_cast<std::uint8_t>(y)) == 1) {
            return static_cast<std::uint8_t>(y);
        }
    }
    // Every non-zero byte has exactly one inverse in the field, so this is reached only when
    // slowMul is wrong. ADD_FAILURE doesn't leave the function, hence the return after it.
    ADD_FAILURE() << "no inverse for " << unsigned{x};
    return 0;
}

// The affine map of the substitution box, bit by bit: bit i of the result is
// b_i ^ b_(i+4) ^ b_(i+5) ^ b_(i+6) ^ b_(i+7) ^ c_i with c = 0x63, indices mod 8.
std::uint8_t affine(std::uint8_t b) {
    unsigned out = 0;
    for (int i = 0; i < 8; ++i) {
        // The shifts leave higher bits of b in place; only bit 0 of this XOR means anything, and
        // the mask below drops the rest. For b = 1 the bits 0 to 4 come out set, 0x1f, and the
        // constant turns that into 0x7c, which is S[0x01].
        unsigned bit = (b >> i) ^ (b >> ((i + 4) % 8)) ^ (b >> ((i + 5) % 8)) ^ (b >> ((i + 6) % 8)) ^
                       (b >> ((i + 7) % 8)) ^ (0x63u >> i);
        out |= (bit & 1u) << i;
    }
    return static_cast<std::uint8_t>(out);
}

// Byte values are compared as two-digit text so that a failure prints hex; gtest would show a
// std::uint8_t as a character.
std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", v);
    return buf;
}

TEST(Tables, AlogtableHoldsThePowersOfThree) {
    std::uint8_t power = 1;
    // Runs to index 255 although the powers repeat after 255 steps, so the last entry has to be 1
    // again, like entry 0.
    for (int e = 0; e < 256; ++e) {
        SCOPED_TRACE("exponent " + std::to_string(e));
        EXPECT_EQ(hex2(Alogtable[e]), hex2(power));
        power = slowMul(power, 0x03);
    }
}

TEST(Tables, LogtableInvertsThePowersOfThree) {
    // Zero is no power of 3 and has no logarithm; the table must still hold 0 there.
    EXPECT_EQ(Logtable[0], 0);
    std::uint8_t power = 1;
    // Stops at 254: the next power is 1 again, whose logarithm is 0 and not 255. A power that came
    // up twice would need two values in one entry, so passing also shows that the 255 powers
    // differ.
    for (int e = 0; e < 255; ++e) {
        SCOPED_TRACE("exponent " + std::to_string(e));
        EXPECT_EQ(unsigned{Logtable[power]}, static_cast<unsigned>(e));
        power = slowMul(power, 0x03);
    }
    EXPECT_EQ(power, 1) << "0x03 generates all 255 non-zero bytes";
}

TEST(Tables, SIsInverseFollowedByAffineMap) {
    for (int x = 0; x < 256; ++x) {
        SCOPED_TRACE("x = " + hex2(static_cast<unsigned>(x)));
        // Multiplicative inverse first, affine map second; the other order gives a different box.
        EXPECT_EQ(hex2(S[x]), hex2(affine(slowInverse(static_cast<std::uint8_t>(x)))));
    }
    // Values a reader can check against the published box.
    EXPECT_EQ(hex2(S[0x00]), "63");
    EXPECT_EQ(hex2(S[0x01]), "7c");
    EXPECT_EQ(hex2(S[0x53]), "ed");
    EXPECT_EQ(hex2(S[0xff]), "16");
}

TEST(Tables, SiUndoesS) {
    // Passing for all 256 inputs also shows that S maps no two bytes to the same value, so each
    // entry of Si is reached once.
    for (int x = 0; x < 256; ++x) {
        SCOPED_TRACE("x = " + hex2(static_cast<unsigned>(x)));
        EXPECT_EQ(hex2(Si[S[x]]), hex2(static_cast<unsigned>(x)));
    }
    EXPECT_EQ(hex2(Si[0x00]), "52");
    EXPECT_EQ(hex2(Si[0x63]), "00");
    EXPECT_EQ(hex2(Si[0x16]), "ff");
}

TEST(Tables, RconDoublesFromOne) {
    unsigned value = 1;
    // By the w[t] recurrence a 128-bit key with a 256-bit block fills 120 words and takes a
    // constant at t = 4, 8 .. 116, which is 29 of these 30. The doubling passes 0x80 at index 7
    // and wraps to 0x1b at index 8.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("rcon index " + std::to_string(i));
        EXPECT_EQ(hex2(rcon[i]), hex2(value));
        value <<= 1;
        if (value > 0xff) {
            value ^= 0x11b;
        }
    }
}

TEST(Tables, ShiftOffsetsUndoEachOther) {
    const int forward[3][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 3, 4}};
    for (int w = 0; w < 3; ++w) {
        // The first index of shiftOffsets stands for the width: 0, 1, 2 for 4, 6, 8 columns.
        const int Nb = 4 + 2 * w;
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE("Nb " + std::to_string(Nb) + " row " + std::to_string(row));
            EXPECT_EQ(shiftOffsets[w][row][0], forward[w][row]);
            // The inverse is stored as a left rotation by the remaining distance: with Nb = 8, row
            // 2 has 3 forward and 5 back, together one full turn. Row 0 holds 0, not Nb.
            EXPECT_EQ(shiftOffsets[w][row][1], row == 0 ? 0 : Nb - forward[w][row]);
        }
    }
}

TEST(GfMul, AgreesWithShiftAndAddForAllPairs) {
    int mismatches = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const auto x = static_cast<std::uint8_t>(a);
            const auto y = static_cast<std::uint8_t>(b);
            // The counter goes up only on a mismatch, since && skips it otherwise; the first ten
            // are printed and the rest only counted.
            if (gfMul(x, y) != slowMul(x, y) && ++mismatches <= 10) {
                ADD_FAILURE() << "gfMul(" << hex2(x) << ", " << hex2(y) << ") = " << hex2(gfMul(x, y))
                              << ", expected " << hex2(slowMul(x, y));
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GfMul, WorkedExamplesAndWrapAround) {
    struct Case {
        std::uint8_t a, b, product;
        const char* why;
    };
    const Case cases[] = {
        {0x57, 0x83, 0xc1, "FIPS-197 section 4.2"},
        {0x57, 0x13, 0xfe, "FIPS-197 section 4.2"},
        {0x02, 0x80, 0x1b, "doubling past the top bit"},
        {0x03, 0xf6, 0x01, "logarithms 1 + 254 = 255 wrap to index 0"},
        {0xf6, 0xf6, 0x52, "largest sum 508 wraps to index 253"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(hex2(gfMul(c.a, c.b)), hex2(c.product));
        // Swapped operands must give the same product, so each value is tried in both argument
        // places.
        EXPECT_EQ(hex2(gfMul(c.b, c.a)), hex2(c.product));
    }
}

// The column mixing multiplies a non-zero byte through its logarithm, read
// once and spread; that must be gfMul for each of its coefficients and every
// non-zero byte (the mixing adds no products for a zero byte).
TEST(GfMul, SpreadLogarithmProductsMatchGfMul) {
    // Starts at 1 because a zero byte has no logarithm to spread.
    for (int x = 1; x < 256; ++x) {
        const auto b = static_cast<std::uint8_t>(x);
        const unsigned l = spreadLog(Logtable[b]);
        SCOPED_TRACE("x = " + hex2(b));
        // 2 and 3 are the coefficients of the forward mixing besides 1; the four after them belong
        // to the inverse mixing.
        EXPECT_EQ(hex2(detail::times<0x02>(l)), hex2(gfMul(0x02, b)));
        EXPECT_EQ(hex2(detail::times<0x03>(l)), hex2(gfMul(0x03, b)));
        EXPECT_EQ(hex2(detail::times<0x09>(l)), hex2(gfMul(0x09, b)));
        EXPECT_EQ(hex2(detail::times<0x0b>(l)), hex2(gfMul(0x0b, b)));
        EXPECT_EQ(hex2(detail::times<0x0d>(l)), hex2(gfMul(0x0d, b)));
        EXPECT_EQ(hex2(detail::times<0x0e>(l)), hex2(gfMul(0x0e, b)));
    }
}

TEST(LengthRule, AllPairsAndFailures) {
    struct Case {
        std::int32_t keyLen, blockLen;
        int result, Nk, Nb, Nr;
    };
    // Nr is the larger of Nk and Nb plus 6, so 128 with 192 gives 12. With both lengths bad, as in
    // 160 with 100, the key length is the one reported, unlike in the state functions, which look
    // at the block length first. The zeros in the failing rows are not compared.
    const Case cases[] = {
        {128, 128, CORE_OK, 4, 4, 10},
        {128, 192, CORE_OK, 4, 6, 12},
        {128, 256, CORE_OK, 4, 8, 14},
        {192, 128, CORE_OK, 6, 4, 12},
        {192, 192, CORE_OK, 6, 6, 12},
        {192, 256, CORE_OK, 6, 8, 14},
        {256, 128, CORE_OK, 8, 4, 14},
        {256, 192, CORE_OK, 8, 6, 14},
        {256, 256, CORE_OK, 8, 8, 14},
        {160, 100, CORE_BAD_KEY_LENGTH, 0, 0, 0},
        {100, 128, CORE_BAD_KEY_LENGTH, 0, 0, 0},
        {128, 100, CORE_BAD_BLOCK_LENGTH, 0, 0, 0},
        {256, 0, CORE_BAD_BLOCK_LENGTH, 0, 0, 0},
        {-128, 128, CORE_BAD_KEY_LENGTH, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keyLen) + ", block " + std::to_string(c.blockLen));
        // -7 is no possible result, so finding it afterwards shows that a failing call wrote
        // nothing.
        Lengths out{-7, -7, -7};
        ASSERT_EQ(lengthRule(c.keyLen, c.blockLen, out), c.result);
        if (c.result == CORE_OK) {
            EXPECT_EQ(out.Nk, c.Nk);
            EXPECT_EQ(out.Nb, c.Nb);
            EXPECT_EQ(out.Nr, c.Nr);
        } else {
            EXPECT_EQ(out.Nk, -7);
            EXPECT_EQ(out.Nb, -7);
            EXPECT_EQ(out.Nr, -7);
        }
    }
}

// The larger length alone decides Nr, whatever the smaller one is.
TEST(LengthRule, RoundsComeFromTheLargerLength) {
    EXPECT_EQ(roundsFor(100, 128), 10);
    EXPECT_EQ(roundsFor(-128, 128), 10);
    // 0 is the answer when the larger length is not 128, 192 or 256; a valid smaller one does not
    // help.
    EXPECT_EQ(roundsFor(160, 128), 0);
    EXPECT_EQ(roundsFor(300, 256), 0);
    EXPECT_EQ(roundsFor(256, 100), 14);
}

}  // namespace
}  // namespace rijndael::test
