// The timing method's statistics against known t values: the two worked
// examples of Welch's t-test in its Wikipedia article (t given to two
// decimals there) and a small set worked by hand.
#include "leaks/welch_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rijndael::leaks {
namespace {

struct KnownT {
    const char* source;
    std::vector<double> fixed;
    std::vector<double> random;
    double t;
    double tolerance;
};

const KnownT KnownValues[] = {
    {"by hand: means 3 and 6, variances 2.5 and 10, n = 5: -3 / sqrt(2.5)",
     {1, 2, 3, 4, 5},
     {2, 4, 6, 8, 10},
     -3 / std::sqrt(2.5),
     1e-12},
    {"Wikipedia, Welch's t-test, example 1 (equal sizes, unequal variances)",
     {27.5, 21.0, 19.0, 23.6, 17.0, 17.9, 16.9, 20.1, 21.9, 22.6, 23.1, 19.6, 19.0, 21.7, 21.4},
     {27.1, 22.0, 20.8, 23.4, 23.4, 23.5, 25.8, 22.0, 24.8, 20.2, 21.9, 22.1, 22.9, 20.5, 24.4},
     -2.46,
     0.005},
    {"Wikipedia, Welch's t-test, example 2 (unequal sizes and variances)",
     {17.2, 20.9, 22.6, 18.1, 21.7, 21.4, 23.5, 24.2, 14.7, 21.8},
     {21.5, 22.8, 21.0, 23.0, 21.6, 23.6, 22.5, 20.7, 23.4, 21.8,
      20.7, 21.7, 21.5, 22.5, 23.6, 21.5, 22.5, 23.5, 21.5, 21.8},
     -1.57,
     0.005},
};

TEST(WelchTest, KnownValues) {
    for (const KnownT& known : KnownValues) {
        SCOPED_TRACE(known.source);
        WelchTest test;
        // Interleaved, as the measurements arrive.
        for (std::size_t k = 0; k < std::max(known.fixed.size(), known.random.size()); ++k) {
            if (k < known.fixed.size()) test.add(0, known.fixed[k]);
            if (k < known.random.size()) test.add(1, known.random[k]);
        }
        EXPECT_NEAR(test.t(), known.t, known.tolerance);
        EXPECT_EQ(test.count(), known.fixed.size() + known.random.size());
    }
}

// Cycle counts are large numbers with small differences: the running update
// keeps the variance where a sum of squares would lose it.
TEST(WelchTest, LargeOffsetsKeepTheVariance) {
    WelchTest test;
    for (const double v : {1.0, 2.0, 3.0, 4.0, 5.0}) test.add(0, 1e12 + v);
    for (const double v : {2.0, 4.0, 6.0, 8.0, 10.0}) test.add(1, 1e12 + v);
    EXPECT_NEAR(test.variance(0), 2.5, 1e-3);
    EXPECT_NEAR(test.t(), -3 / std::sqrt(2.5), 1e-6);
}

TEST(WelchTest, NoStatisticWithoutSpreadOrValues) {
    WelchTest empty;
    EXPECT_EQ(empty.t(), 0.0);
    WelchTest one;
    one.add(0, 1);
    one.add(1, 2);
    one.add(1, 3);
    EXPECT_EQ(one.t(), 0.0);  // class 0 has one value
    WelchTest constant;
    for (int k = 0; k < 4; ++k) {
        constant.add(0, 7);
        constant.add(1, 7);
    }
    EXPECT_EQ(constant.t(), 0.0);
}

TEST(CroppedTests, PercentilesRiseFromTheMedian) {
    EXPECT_DOUBLE_EQ(CroppedTests::percentile(0), 0.5);
    for (int k = 1; k < CroppedTests::Count; ++k) {
        EXPECT_GT(CroppedTests::percentile(k), CroppedTests::percentile(k - 1));
    }
    EXPECT_LT(CroppedTests::percentile(CroppedTests::Count - 1), 1.0);
}

// A difference hidden under a long tail: the raw test misses it, a cropped
// test finds it, and the largest |t| is that one.
TEST(CroppedTests, CroppingFindsADifferenceUnderATail) {
    CroppedTests tests;
    std::vector<double> sample;
    for (int k = 0; k < 1000; ++k) sample.push_back(100 + k % 10);
    tests.setThresholds(sample);
    for (int k = 0; k < 20000; ++k) {
        const int klass = k % 2;
        double value = 100 + (k / 2) % 10 + klass;       // class 1 one cycle slower
        if (k % 7 == 0) value = 1e6 + (k % 1000) * 1e4;  // interrupts
        tests.add(klass, value);
    }
    const CroppedTests::Largest largest = tests.largest(1000);
    EXPECT_LT(std::fabs(tests.raw().t()), 4.5);
    EXPECT_GE(largest.test, 0);
    EXPECT_LT(largest.t, -4.5);
}

TEST(CroppedTests, TestsBelowTheMinimumAreLeftOut) {
    CroppedTests tests;
    tests.setThresholds({1, 2, 3, 4});
    for (int k = 0; k < 10; ++k) tests.add(k % 2, k);
    EXPECT_EQ(tests.largest(100).count, 0u);
    EXPECT_GT(tests.largest(2).count, 0u);
}

}  // namespace
}  // namespace rijndael::leaks
