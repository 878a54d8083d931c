// What the seam costs: a Monte Carlo record computed through the cipher
// implementation handed down (records/, calls through function pointers)
// beside the same 10,000 operations calling the cipher interface directly,
// as the record computations did before they took the implementation as an
// argument. ECB and CBC encryption, 128-bit keys and blocks; ns per block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "records/monte_carlo_records.h"
#include "records/report_set.h"
#include "text/hex.h"

namespace {

using namespace rijndael;

void throughTheSeam(benchmark::State& bench, ChainingMode mode) {
    const MonteCarloSection section{mode, DIR_ENCRYPT, 128, 128};
    MonteCarloInput input = monteCarloStart();
    for (auto _ : bench) {
        MonteCarloRecord record;
        monteCarloRecord(builtinCipher(), section, input, record);
        std::memcpy(input.data, record.last, 16);
        benchmark::DoNotOptimize(input);
    }
    bench.SetItemsProcessed(bench.iterations() * MonteCarloSteps);
}

// The loop of monteCarloRecord with the calls made directly.
void directCalls(benchmark::State& bench, ChainingMode mode) {
    std::uint8_t data[16] = {};
    for (auto _ : bench) {
        KeyInstance key{};
        CipherInstance cipher{};
        key.blockLen = 128;
        cipher.blockLen = 128;
        makeKey(&key, DIR_ENCRYPT, 128, "00000000000000000000000000000000");
        std::uint8_t iv[16] = {};
        std::uint8_t pt[16];
        std::memcpy(pt, data, 16);
        std::uint8_t ct[16] = {};
        if (mode == ChainingMode::Ecb) cipherInit(&cipher, MODE_ECB, nullptr);
        for (int j = 0; j < MonteCarloSteps; ++j) {
            if (mode == ChainingMode::Cbc) {
                char ivText[33];
                bytesToHex(ivText, iv, 16);
                cipherInit(&cipher, MODE_CBC, ivText);
                blockEncrypt(&cipher, &key, pt, 128, ct);
                std::memcpy(pt, iv, 16);
                std::memcpy(iv, ct, 16);
            } else {
                blockEncrypt(&cipher, &key, pt, 128, ct);
                std::memcpy(pt, ct, 16);
            }
        }
        std::memcpy(data, ct, 16);
        benchmark::DoNotOptimize(data);
    }
    bench.SetItemsProcessed(bench.iterations() * MonteCarloSteps);
}

void BM_seamEcbRecord(benchmark::State& bench) {
    throughTheSeam(bench, ChainingMode::Ecb);
}
void BM_directEcbRecord(benchmark::State& bench) {
    directCalls(bench, ChainingMode::Ecb);
}
void BM_seamCbcRecord(benchmark::State& bench) {
    throughTheSeam(bench, ChainingMode::Cbc);
}
void BM_directCbcRecord(benchmark::State& bench) {
    directCalls(bench, ChainingMode::Cbc);
}
BENCHMARK(BM_seamEcbRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_directEcbRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_seamCbcRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_directCbcRecord)->Unit(benchmark::kMillisecond);

}  // namespace
