// Latency of one block through the core: each call's output is the next
// call's input, as in the Monte Carlo files, so the figure is ns per block of
// a dependent chain rather than throughput. Each case runs several times and
// reports the minimum next to the median: on a shared machine the minimum is
// the figure least disturbed by other work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cipher_core/cipher_core.h"

namespace {

using rijndael::KeyMatrix;
using rijndael::KeySchedule;
using rijndael::State;

void prepare(std::int32_t keyLen, std::int32_t blockLen, KeySchedule& schedule, State& state) {
    KeyMatrix key{};
    for (int k = 0; k < keyLen / 8; ++k) {
        key[k % 4][k / 4] = static_cast<std::uint8_t>(k * 7 + 1);
    }
    rijndael::expandKey(key, keyLen, blockLen, schedule);
    for (int k = 0; k < blockLen / 8; ++k) {
        state[k % 4][k / 4] = static_cast<std::uint8_t>(k * 13 + 5);
    }
}

void BM_encryptState(benchmark::State& bench) {
    const auto keyLen = static_cast<std::int32_t>(bench.range(0));
    const auto blockLen = static_cast<std::int32_t>(bench.range(1));
    KeySchedule schedule{};
    State state{};
    prepare(keyLen, blockLen, schedule, state);
    for (auto _ : bench) {
        rijndael::encryptState(state, keyLen, blockLen, schedule);
        benchmark::DoNotOptimize(state);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_decryptState(benchmark::State& bench) {
    const auto keyLen = static_cast<std::int32_t>(bench.range(0));
    const auto blockLen = static_cast<std::int32_t>(bench.range(1));
    KeySchedule schedule{};
    State state{};
    prepare(keyLen, blockLen, schedule, state);
    for (auto _ : bench) {
        rijndael::decryptState(state, keyLen, blockLen, schedule);
        benchmark::DoNotOptimize(state);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void lengthPairs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"key", "block"});
    b->Args({128, 128})->Args({192, 128})->Args({256, 128})->Args({256, 256});
    b->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

}  // namespace

BENCHMARK(BM_encryptState)->Apply(lengthPairs);
BENCHMARK(BM_decryptState)->Apply(lengthPairs);
