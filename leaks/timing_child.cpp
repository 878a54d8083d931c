// The timing method's child, after dudect (Reparaz, Balasch, Verbauwhede,
// "Dude, is my code constant time?", 2017): two classes of keys, the fixed
// all-zero key and random ones, drawn in a random order; key set-up and one
// block timed together; Welch's t-test on the raw and on the cropped
// measurements. The inputs are made before each batch is measured, so that
// making them is never timed; the first batch warms the caches and sets the
// cropping thresholds, and is not tested.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "leaks/child_protocol.h"
#include "leaks/child_runs.h"
#include "leaks/cycle_counter.h"
#include "leaks/welch_test.h"
#include "records/seeded_generator.h"

namespace rijndael::leaks {

namespace {

constexpr std::size_t Batch = 5000;

// Tests with fewer measurements in a class are left out of the largest |t|.
constexpr std::uint64_t TestMinimum = 1000;

std::string label(const PluginCalls& calls) {
    return std::to_string(calls.keyBytes() * 8) + "-bit key, " + std::to_string(calls.blockBytes() * 8) +
           "-bit blocks, " + (calls.decrypting() ? "decryption" : "encryption");
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string timingRun(PluginCalls& calls, const TimingSettings& settings, std::string& lines) {
    SeededGenerator generator(settings.seed);
    const std::size_t K = static_cast<std::size_t>(calls.keyBytes());
    std::vector<PluginKey> keys(Batch);
    std::vector<int> classes(Batch);
    std::vector<double> times(Batch);
    std::uint8_t in[MaxBlockBytes];
    std::uint8_t out[MaxBlockBytes];
    generator.fill(in, static_cast<std::size_t>(calls.blockBytes()));

    CroppedTests tests;
    unsigned long long done = 0;
    bool early = false;
    CroppedTests::Largest largest;
    bool warmUp = true;
    int shown = 0;  // characters of the progress line
    while (done < settings.measurements) {
        const std::size_t n =
            warmUp
                ? Batch
                : static_cast<std::size_t>(std::min<unsigned long long>(Batch, settings.measurements - done));
        for (std::size_t i = 0; i < n; ++i) {
            classes[i] = static_cast<int>(generator.next() & 1);
            std::uint8_t bytes[MaxKeyBytes] = {};
            if (classes[i] == 1) generator.fill(bytes, K);
            calls.prepare(bytes, keys[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t start = counterNow();
            const int refused = calls.setKey(keys[i]);
            std::int32_t result = 0;
            const bool processed = calls.block(in, out, result);
            const std::uint64_t end = counterNow();
            if (refused != 0) {
                return std::string(RefusedLine) + "the key set-up returned " + std::to_string(refused);
            }
            if (!processed) {
                return std::string(RefusedLine) + "a block operation returned " + std::to_string(result);
            }
            times[i] = static_cast<double>(end - start);
        }
        if (warmUp) {
            tests.setThresholds(std::vector<double>(times.begin(), times.begin() + static_cast<long>(n)));
            warmUp = false;
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) tests.add(classes[i], times[i]);
        done += n;
        largest = tests.largest(TestMinimum);
        if (settings.progress) {
            std::fprintf(stderr,
                         "\rrijndael-vectors leaks: %s: %llu of %llu measurements, largest |t| %.1f  ",
                         label(calls).c_str(), done, settings.measurements, std::fabs(largest.t));
            std::fflush(stderr);
        }
        const WelchTest& raw = tests.raw();
        if (std::fabs(largest.t) > EarlyStopT && raw.count(0) >= EarlyStopMinimum &&
            raw.count(1) >= EarlyStopMinimum) {
            early = true;
            break;
        }
    }
    if (settings.progress && shown > 0) {
        std::fprintf(stderr, "\r%*s\r", shown, "");
        std::fflush(stderr);
    }
    lines += "measurements " + std::to_string(done) + "\n";
    lines += "t " + number(largest.t) + "\n";
    lines += "test " +
             (largest.test < 0 ? std::string("raw") : number(100 * CroppedTests::percentile(largest.test))) +
             "\n";
    lines += std::string("unit ") + CounterUnit + "\n";
    lines += "mean0 " + number(largest.mean0) + "\n";
    lines += "mean1 " + number(largest.mean1) + "\n";
    lines += std::string("early ") + (early ? "1" : "0") + "\n";
    return std::string(CompleteLine);
}

}  // namespace rijndael::leaks
