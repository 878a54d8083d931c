// The statistics of the timing method: Welch's t-test between two classes of
// measurements, kept as running sums so that millions of measurements need
// no storage, and the same test on the measurements below each of a few
// percentiles (a long tail of interrupts and cache misses hides a small
// difference in the bulk; cropping it shows the bulk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rijndael::leaks {

// Mean and variance of each class by Welford's update, which stays exact
// where the sum of squares of large cycle counts would lose the variance.
class WelchTest {
public:
    void add(int klass, double value);

    // Welch's t statistic (mean of class 0 minus mean of class 1, over the
    // standard error of that difference); 0 while a class has fewer than two
    // values or both variances are zero.
    double t() const;

    std::uint64_t count(int klass) const { return count_[klass & 1]; }
    std::uint64_t count() const { return count_[0] + count_[1]; }
    double mean(int klass) const { return mean_[klass & 1]; }
    // The sample variance (n - 1 in the denominator).
    double variance(int klass) const;

private:
    std::uint64_t count_[2] = {0, 0};
    double mean_[2] = {0, 0};
    double m2_[2] = {0, 0};
};

// The raw test and one test per cropping percentile. The thresholds come from
// the first measurements (setThresholds); a measurement enters every cropped
// test whose threshold lies above it.
class CroppedTests {
public:
    // The percentiles cropped at: 1 - 0.5^(10 (k + 1) / Count) for k = 0 ..
    // Count - 1, from the median up to nearly the largest value.
    static constexpr int Count = 10;
    static double percentile(int k);

    // Thresholds from these measurements (both classes), which are not added.
    void setThresholds(std::vector<double> sample);
    bool hasThresholds() const { return !thresholds_.empty(); }

    void add(int klass, double value);

    // The test with the largest |t| among those with at least `minimum`
    // measurements in each class: -1 for the raw test, k for a cropped one.
    struct Largest {
        int test = -1;
        double t = 0;
        std::uint64_t count = 0;  // measurements in that test
        double mean0 = 0;         // the means of its two classes
        double mean1 = 0;
    };
    Largest largest(std::uint64_t minimum) const;

    const WelchTest& raw() const { return raw_; }

private:
    WelchTest raw_;
    std::vector<double> thresholds_;
    std::vector<WelchTest> cropped_;
};

}  // namespace rijndael::leaks
