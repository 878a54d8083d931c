// Latency of one block through the core: each call's output is the next
// call's input, as in the Monte Carlo files, so the figure is ns per block of
// a dependent chain rather than throughput. Each case runs several times and
// reports the minimum next to the median: on a shared machine the minimum is
// the figure least disturbed by other work. A case first checks its function
// on its own key and block against the reference Rijndael: a fast wrong
// answer is no figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cipher_core/cipher_core.h"
#include "tests/support/bytes.h"
#include "tests/support/matrix_hex.h"
#include "tests/support/reference_rijndael.h"

namespace {

using rijndael::KeySchedule;
using rijndael::State;
using rijndael::test::Bytes;

using StateFunction = std::int32_t (*)(State&, std::int32_t, std::int32_t, const KeySchedule&);

Bytes pattern(int count, int step, int first) {
    Bytes bytes(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k * step + first);
    return bytes;
}

// range(0) and range(1): the key and block length. The function is a template
// argument, so that the loop calls it directly, as a caller of the core does.
template <StateFunction function, bool encrypting>
void BM_stateFunction(benchmark::State& bench) {
    const auto keyLen = static_cast<std::int32_t>(bench.range(0));
    const auto blockLen = static_cast<std::int32_t>(bench.range(1));
    const Bytes keyBytes = pattern(keyLen / 8, 7, 1);
    const Bytes block = pattern(blockLen / 8, 13, 5);
    rijndael::KeyMatrix key{};
    rijndael::test::loadMatrix(key, rijndael::test::toHex(keyBytes));
    KeySchedule schedule{};
    rijndael::expandKey(key, keyLen, blockLen, schedule);
    State state{};
    rijndael::test::loadMatrix(state, rijndael::test::toHex(block));

    State check;
    std::copy(&state[0][0], &state[0][0] + sizeof state, &check[0][0]);
    function(check, keyLen, blockLen, schedule);
    const Bytes expected = encrypting ? rijndael::test::reference::encryptBlock(keyBytes, block)
                                      : rijndael::test::reference::decryptBlock(keyBytes, block);
    if (rijndael::test::matrixHex(check, blockLen / 32) != rijndael::test::toHex(expected)) {
        bench.SkipWithError("the core disagrees with the reference Rijndael");
        return;
    }

    for (auto _ : bench) {
        function(state, keyLen, blockLen, schedule);
        benchmark::DoNotOptimize(state);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void lengthPairs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"key", "block"});
    b->Args({128, 128})->Args({192, 128})->Args({256, 128})->Args({256, 256});
    b->MinTime(0.1)->Repetitions(9)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min",
                         [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace

BENCHMARK(BM_stateFunction<rijndael::encryptState, true>)->Name("BM_encryptState")->Apply(lengthPairs);
BENCHMARK(BM_stateFunction<rijndael::decryptState, false>)->Name("BM_decryptState")->Apply(lengthPairs);
