// The Monte Carlo tests are the program's whole running time. Two figures:
// the CBC test's text round trip of the chaining value (bytesToHex, then the
// parse inside cipherInit) per block, and one whole section of each kind for
// 128-bit keys, written into a temporary report file with the console dots
// sent to /dev/null, reported as ns per block of its 4,000,000.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "cipher_api/cipher_api.h"
#include "cipher_api/cipher_implementation.h"
#include "driver/report.h"
#include "driver/sections.h"
#include "text/hex.h"

namespace {

using rijndael::CipherInstance;
using rijndael::ReportStream;

void BM_chainingTextRoundTrip(benchmark::State& bench) {
    CipherInstance cipher{};
    std::uint8_t chaining[16];
    for (int k = 0; k < 16; ++k) chaining[k] = static_cast<std::uint8_t>(k * 37 + 11);
    char text[33];
    for (auto _ : bench) {
        rijndael::bytesToHex(text, chaining, 16);
        cipher.blockLen = 128;
        benchmark::DoNotOptimize(rijndael::cipherInit(&cipher, rijndael::MODE_CBC, text));
        // Each block's text depends on the last parse, as in the CBC test.
        chaining[cipher.IV[3] & 15] ^= cipher.IV[0] | 1;
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_chainingTextRoundTrip);

// Sends standard output to /dev/null while a section runs, so that its 400
// dots and done line stay out of the benchmark's own report.
class QuietConsole {
public:
    QuietConsole() {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~QuietConsole() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    int saved_;
};

constexpr char Zeros[] = "0000000000000000000000000000000000000000000000000000000000000000";
constexpr double BlocksPerSection = 400.0 * 10000.0;

// range(0): 0 for ECB, 1 for CBC; range(1): the direction; range(2): the key
// length. The 256-bit-key CBC decryption is the longest section of a run, the
// floor of a run's time however many sections are computed at once.
void BM_monteCarloSection128(benchmark::State& bench) {
    const bool cbc = bench.range(0) == 1;
    const auto direction = static_cast<std::uint8_t>(bench.range(1));
    const auto keyLen = static_cast<std::int32_t>(bench.range(2));
    char path[] = "/tmp/mct_bench_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
        bench.SkipWithError("no temporary file");
        return;
    }
    ::close(fd);
    double seconds = 0;
    for (auto _ : bench) {
        ReportStream report{std::fopen(path, "wb"), path};
        const auto start = std::chrono::steady_clock::now();
        {
            const QuietConsole quiet;
            if (cbc) {
                rijndael::cbcMCT(report, rijndael::builtinCipher(), Zeros, keyLen, Zeros, Zeros, 128,
                                 direction);
            } else {
                rijndael::ecbMCT(report, rijndael::builtinCipher(), Zeros, keyLen, Zeros, 128, direction);
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fclose(report.file);
    }
    std::remove(path);
    bench.counters["ns_per_block"] =
        seconds * 1e9 / (BlocksPerSection * static_cast<double>(bench.iterations()));
}
BENCHMARK(BM_monteCarloSection128)
    ->ArgNames({"cbc", "direction", "key"})
    ->Args({0, rijndael::DIR_ENCRYPT, 128})
    ->Args({0, rijndael::DIR_DECRYPT, 128})
    ->Args({1, rijndael::DIR_ENCRYPT, 128})
    ->Args({1, rijndael::DIR_DECRYPT, 128})
    ->Args({1, rijndael::DIR_DECRYPT, 256})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
