// The timing method's child, after dudect (Reparaz, Balasch, Verbauwhede,
// "Dude, is my code constant time?", 2017): two classes of keys, the fixed
// all-zero key and random ones, drawn in a random order; key set-up and one
// block timed together; Welch's t-test on the raw and on the cropped
// measurements. The inputs are made before each batch is measured, so that
// making them is never timed; the first batch warms the caches and sets the
// cropping thresholds, and is not tested. A program behind a pipe times
// itself (the protocol's timing request), so that the pipe is not measured.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cipher_api/cipher_implementation.h"
#include "leaks/child_protocol.h"
#include "leaks/child_runs.h"
#include "leaks/cycle_counter.h"
#include "leaks/welch_test.h"
#include "plugin_host/peer_link.h"
#include "plugin_host/peer_target.h"
#include "plugin_host/peer_timing.h"
#include "records/seeded_generator.h"

namespace rijndael::leaks {

namespace {

// Keys made and timed in one go, and also the number of measurements the cropping thresholds are
// drawn from.
constexpr std::size_t Batch = 5000;

// Tests with fewer measurements in a class are left out of the largest |t|.
constexpr std::uint64_t TestMinimum = 1000;

// Two decimals: 4.567 is written as "4.57".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

struct Shape {
    std::size_t keyBytes;
    std::size_t blockBytes;
    std::string label;  // "128-bit key, 128-bit blocks, encryption"
    const char* unit;   // what a measurement counts
};

// Times key set-up plus one block of `in` for keys[0 .. n-1] into times[];
// "" when done, else the result file's last line.
using Measure = std::function<std::string(const std::vector<std::array<std::uint8_t, MaxKeyBytes>>& keys,
                                          std::size_t n, const std::uint8_t* in, std::vector<double>& times)>;

// The loop shared by both ways of measuring; only measure differs. It returns the last line of the
// result, and appends to lines only when the run gets to its end, so a failed run leaves lines as
// they were.
std::string measureAndTest(const Shape& shape, const Measure& measure, const TimingSettings& settings,
                           std::string& lines) {
    SeededGenerator generator(settings.seed);
    std::vector<std::array<std::uint8_t, MaxKeyBytes>> keys(Batch);
    std::vector<int> classes(Batch);
    std::vector<double> times(Batch);
    std::uint8_t in[MaxBlockBytes];
    // One input serves the whole run and both classes, so the key is the only thing that differs
    // between them.
    generator.fill(in, shape.blockBytes);

    CroppedTests tests;
    unsigned long long done = 0;
    bool early = false;
    CroppedTests::Largest largest;
    bool warmUp = true;
    int shown = 0;  // characters of the progress line
    while (done < settings.measurements) {
        // The warm-up takes a full batch however few measurements are asked for, and does not
        // count towards them. A request for 12000 is measured as 5000 for the warm-up, then 5000,
        // 5000 and 2000.
        const std::size_t n =
            warmUp
                ? Batch
                : static_cast<std::size_t>(std::min<unsigned long long>(Batch, settings.measurements - done));
        // The class is drawn for each key, so slow changes of the machine fall on both classes
        // alike. Keys are reused between batches, hence the clearing first; class 0 keeps the
        // zeros and class 1 overwrites the first keyBytes.
        for (std::size_t i = 0; i < n; ++i) {
            classes[i] = static_cast<int>(generator.next() & 1);
            keys[i].fill(0);
            if (classes[i] == 1) generator.fill(keys[i].data(), shape.keyBytes);
        }
        if (std::string failed = measure(keys, n, in, times); !failed.empty()) return failed;
        if (warmUp) {
            // The thresholds have to be in place before the first add, which is why this batch is
            // spent on them alone.
            tests.setThresholds(std::vector<double>(times.begin(), times.begin() + static_cast<long>(n)));
            warmUp = false;
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) tests.add(classes[i], times[i]);
        done += n;
        // Recomputed after every batch over everything added so far, not over the last batch
        // alone.
        largest = tests.largest(TestMinimum);
        if (settings.progress) {
            const int written = std::fprintf(
                stderr, "\rrijndael-vectors leaks: %s: %llu of %llu measurements, largest |t| %.1f  ",
                shape.label.c_str(), done, settings.measurements, std::fabs(largest.t));
            // Keeps the longest line written, so that the blanks printed at the end cover every
            // earlier one.
            shown = written > shown ? written : shown;
            std::fflush(stderr);
        }
        const WelchTest& raw = tests.raw();
        // A large |t| alone does not stop the run: both classes must have reached the minimum,
        // because a few measurements can give a large value by chance.
        if (std::fabs(largest.t) > EarlyStopT && raw.count(0) >= EarlyStopMinimum &&
            raw.count(1) >= EarlyStopMinimum) {
            early = true;
            break;
        }
    }
    if (settings.progress && shown > 0) {
        // Prints an empty string padded to the width shown, which blanks the line, and returns the
        // cursor to its start.
        std::fprintf(stderr, "\r%*s\r", shown, "");
        std::fflush(stderr);
    }
    lines += "measurements " + std::to_string(done) + "\n";
    lines += "t " + number(largest.t) + "\n";
    // A negative index means the test without cropping. Otherwise the percentile is written in
    // hundredths, so 0.25 appears as 25.00.
    lines += "test " +
             (largest.test < 0 ? std::string("raw") : number(100 * CroppedTests::percentile(largest.test))) +
             "\n";
    lines += std::string("unit ") + shape.unit + "\n";
    lines += "mean0 " + number(largest.mean0) + "\n";
    lines += "mean1 " + number(largest.mean1) + "\n";
    lines += std::string("early ") + (early ? "1" : "0") + "\n";
    return std::string(CompleteLine);
}

std::string labelOf(std::int32_t keyBits, std::int32_t blockBits, bool decrypting) {
    return std::to_string(keyBits) + "-bit key, " + std::to_string(blockBits) + "-bit blocks, " +
           (decrypting ? "decryption" : "encryption");
}

// Ends the process at once, without destructors or exit handlers. _Exit need not flush streams,
// hence the explicit flush.
[[noreturn]] void peerFault(const std::string& fault) {
    std::fprintf(stderr, "rijndael-vectors leaks: the program behind the pipe %s\n", fault.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

std::string timingRun(PluginCalls& calls, const TimingSettings& settings, std::string& lines) {
    const Shape shape{static_cast<std::size_t>(calls.keyBytes()),
                      static_cast<std::size_t>(calls.blockBytes()),
                      labelOf(calls.keyBytes() * 8, calls.blockBytes() * 8, calls.decrypting()), CounterUnit};
    // Allocated once for the whole run and refilled by each batch.
    std::vector<PluginKey> prepared(Batch);
    const Measure measure = [&](const std::vector<std::array<std::uint8_t, MaxKeyBytes>>& keys, std::size_t n,
                                const std::uint8_t* in, std::vector<double>& times) -> std::string {
        // A loop of its own, so that all keys are in the plug-in's form before the first clock
        // reading and the conversion to hexadecimal is not measured.
        for (std::size_t i = 0; i < n; ++i) calls.prepare(keys[i].data(), prepared[i]);
        std::uint8_t out[MaxBlockBytes];
        for (std::size_t i = 0; i < n; ++i) {
            // Both results are looked at only after the second reading. The block is processed
            // even when the key was refused, so no branch on the outcome lies inside the timed
            // stretch.
            const std::uint64_t start = counterNow();
            const int refused = calls.setKey(prepared[i]);
            std::int32_t result = 0;
            const bool processed = calls.block(in, out, result);
            const std::uint64_t end = counterNow();
            // Checked before the block's result, since a block processed after a refused key would
            // hide the real cause. One refusal ends the whole run.
            if (refused != 0) {
                return std::string(RefusedLine) + "the key set-up returned " + std::to_string(refused);
            }
            if (!processed) {
                return std::string(RefusedLine) + "a block operation returned " + std::to_string(result);
            }
            // The difference is taken in integers and then converted; large counter values turned
            // into double first could lose their low digits.
            times[i] = static_cast<double>(end - start);
        }
        return {};
    };
    return measureAndTest(shape, measure, settings, lines);
}

std::string peerTimingRun(const char* target, std::int32_t keyBits, std::int32_t blockBits,
                          const TimingSettings& settings, std::string& lines) {
    std::vector<std::string> argv;
    plugin::PeerHello hello;
    std::string why;
    // start is tried only when the target could be split into arguments. A failure of either
    // becomes a refusal line, not an exit.
    if (!plugin::peerArguments(target, argv) || !plugin::peerLink().start(argv, hello, why)) {
        return std::string(RefusedLine) + "the program could not be started and greeted: " + why;
    }
    // Installed only after a successful start: from here on a fault of the link is reported by
    // peerFault, which ends the process instead of returning a line.
    plugin::setPeerFaultHandler(peerFault);
    // A missing capability is reported as unsupported, a missing pair as refused, so the two can
    // be told apart in the result.
    if ((hello.capabilities & plugin::PeerTiming) == 0) {
        return std::string(UnsupportedLine) + "the program does not declare the capability timing";
    }
    if ((hello.pairs & pairBit(keyBits, blockBits)) == 0) {
        return std::string(RefusedLine) + "the program does not declare this pair";
    }
    // The label says encryption because the request built below carries no direction.
    const Shape shape{static_cast<std::size_t>(keyBits / 8), static_cast<std::size_t>(blockBits / 8),
                      labelOf(keyBits, blockBits, false), "ns"};
    const Measure measure = [&](const std::vector<std::array<std::uint8_t, MaxKeyBytes>>& keys, std::size_t n,
                                const std::uint8_t* in, std::vector<double>& times) -> std::string {
        std::vector<plugin::TimingInput> inputs;
        std::vector<std::string> fields;
        std::vector<std::uint64_t> nanoseconds;
        // Splits the batch into requests of at most MaxTimingInputs. Were that limit 2000, a batch
        // of 5000 would go out as 2000, 2000 and 1000.
        for (std::size_t from = 0; from < n; from += plugin::MaxTimingInputs) {
            const std::size_t count = std::min<std::size_t>(plugin::MaxTimingInputs, n - from);
            inputs.clear();
            for (std::size_t i = from; i < from + count; ++i) {
                // The key arrays always have MaxKeyBytes, so only the first keyBytes are copied; a
                // 128-bit key sends 16 of the 32.
                inputs.push_back(
                    {std::vector<std::uint8_t>(keys[i].begin(), keys[i].begin() + shape.keyBytes),
                     std::vector<std::uint8_t>(in, in + shape.blockBytes)});
            }
            plugin::peerLink().ask(plugin::timingRequest(keyBits, blockBits, inputs), fields);
            std::string fault;
            // The copy below reads count values, so it relies on an answer that could not be read
            // not getting past this line.
            if (!plugin::readTimingAnswer(fields, count, nanoseconds, fault)) plugin::peerLink().fail(fault);
            // from + i puts each time at the index of its key, which keeps times in step with
            // classes in measureAndTest.
            for (std::size_t i = 0; i < count; ++i) times[from + i] = static_cast<double>(nanoseconds[i]);
        }
        return {};
    };
    return measureAndTest(shape, measure, settings, lines);
}

}  // namespace rijndael::leaks
