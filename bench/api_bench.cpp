// Cost of the cipher interface per call: cipherInit with a 32-digit
// initialisation vector (the CBC Monte Carlo test calls it before every block)
// and one 128-bit block through blockEncrypt and blockDecrypt, ECB and CBC,
// in place with the output fed back as the next input, as the Monte Carlo
// tests do. The bare encryptState and decryptState of the same block give the
// core's share, so the difference is what the interface adds.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "cipher_api/cipher_api.h"
#include "cipher_core/cipher_core.h"

namespace {

using namespace rijndael;

constexpr char KeyText[] = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr char IVText[] = "000102030405060708090A0B0C0D0E0F";

KeyInstance benchKey(std::uint8_t direction) {
    KeyInstance key{};
    key.blockLen = 128;
    makeKey(&key, direction, 128, KeyText);
    return key;
}

CipherInstance benchCipher(std::uint8_t mode) {
    CipherInstance cipher{};
    cipher.blockLen = 128;
    cipherInit(&cipher, mode, IVText);
    return cipher;
}

void BM_ApiCipherInitWithIV(benchmark::State& state) {
    CipherInstance cipher{};
    cipher.blockLen = 128;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cipherInit(&cipher, MODE_CBC, IVText));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApiCipherInitWithIV);

using BlockOperation = std::int32_t (*)(const CipherInstance*, const KeyInstance*, const std::uint8_t*,
                                        std::int32_t, std::uint8_t*);

// One block in place, the output fed back as the next input; the operation is
// a template argument, so that it is called directly.
template <BlockOperation operation, std::uint8_t direction, std::uint8_t mode>
void BM_ApiBlock(benchmark::State& state) {
    const KeyInstance key = benchKey(direction);
    const CipherInstance cipher = benchCipher(mode);
    std::uint8_t block[16] = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(&cipher, &key, block, 128, block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApiBlock<blockEncrypt, DIR_ENCRYPT, MODE_ECB>)->Name("BM_ApiBlockEncrypt/ECB");
BENCHMARK(BM_ApiBlock<blockEncrypt, DIR_ENCRYPT, MODE_CBC>)->Name("BM_ApiBlockEncrypt/CBC");
BENCHMARK(BM_ApiBlock<blockDecrypt, DIR_DECRYPT, MODE_ECB>)->Name("BM_ApiBlockDecrypt/ECB");
BENCHMARK(BM_ApiBlock<blockDecrypt, DIR_DECRYPT, MODE_CBC>)->Name("BM_ApiBlockDecrypt/CBC");

using StateFunction = std::int32_t (*)(State&, std::int32_t, std::int32_t, const KeySchedule&);

// The core alone on the same key and block, for comparison.
template <StateFunction function, std::uint8_t direction>
void BM_ApiCoreShare(benchmark::State& state) {
    const KeyInstance key = benchKey(direction);
    State block = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(function(block, 128, 128, key.keySchedule));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApiCoreShare<encryptState, DIR_ENCRYPT>)->Name("BM_ApiCoreShareEncryptState");
BENCHMARK(BM_ApiCoreShare<decryptState, DIR_DECRYPT>)->Name("BM_ApiCoreShareDecryptState");

}  // namespace
