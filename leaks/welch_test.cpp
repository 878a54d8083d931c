/*
 * Keeps running class statistics and picks the strongest t value among a raw and several cropped
 * tests. Thresholds are set first from a sample, then each value goes to the raw test and to the
 * cropped tests it lies below. Before that, or after an empty sample, only the raw test collects
 * values.
 */
#include "leaks/welch_test.h"

#include <algorithm>
#include <cmath>

namespace rijndael::leaks {

void WelchTest::add(int klass, double value) {
    const int c = klass & 1;
    ++count_[c];
    // The old mean gives delta and the new mean the second factor, so the order matters: after 2,
    // the value 4 gives delta 2, mean 3 and m2 2 * 1 = 2, a variance of 2.
    const double delta = value - mean_[c];
    mean_[c] += delta / static_cast<double>(count_[c]);
    m2_[c] += delta * (value - mean_[c]);
}

double WelchTest::variance(int klass) const {
    const int c = klass & 1;
    return count_[c] < 2 ? 0.0 : m2_[c] / static_cast<double>(count_[c] - 1);
}

double WelchTest::t() const {
    if (count_[0] < 2 || count_[1] < 2) return 0.0;
    const double standardError = std::sqrt(variance(0) / static_cast<double>(count_[0]) +
                                           variance(1) / static_cast<double>(count_[1]));
    if (standardError == 0.0) return 0.0;
    return (mean_[0] - mean_[1]) / standardError;
}

double CroppedTests::percentile(int k) {
    return 1.0 - std::pow(0.5, 10.0 * (k + 1) / Count);
}

void CroppedTests::setThresholds(std::vector<double> sample) {
    thresholds_.clear();
    cropped_.assign(Count, WelchTest{});
    if (sample.empty()) return;
    std::sort(sample.begin(), sample.end());
    for (int k = 0; k < Count; ++k) {
        const auto at = static_cast<std::size_t>(percentile(k) * static_cast<double>(sample.size()));
        // The index is cut down to a whole rank: 1000 values give index 500 for k = 0 and 999 for
        // k = 9. The clamp keeps it inside the sample whatever the rounding.
        thresholds_.push_back(sample[std::min(at, sample.size() - 1)]);
    }
}

void CroppedTests::add(int klass, double value) {
    raw_.add(klass, value);
    for (std::size_t k = 0; k < thresholds_.size(); ++k) {
        if (value < thresholds_[k]) cropped_[k].add(klass, value);
    }
}

CroppedTests::Largest CroppedTests::largest(std::uint64_t minimum) const {
    Largest best;
    const auto consider = [&](int test, const WelchTest& welch) {
        if (welch.count(0) < minimum || welch.count(1) < minimum) return;
        const double t = welch.t();
        // A count of 0 marks that nothing has been taken yet, so the first test with enough values
        // wins even with t = 0; on a tie the earlier test stays.
        if (best.count == 0 || std::fabs(t) > std::fabs(best.t)) {
            best = {test, t, welch.count(), welch.mean(0), welch.mean(1)};
        }
    };
    consider(-1, raw_);
    for (std::size_t k = 0; k < cropped_.size() && k < thresholds_.size(); ++k) {
        consider(static_cast<int>(k), cropped_[k]);
    }
    return best;
}

}  // namespace rijndael::leaks
