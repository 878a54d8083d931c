// What a leak search of one pair costs, both directions, the real program
// run as a user runs it: the deterministic method on the project's cipher
// (four memcheck runs of the helper, at most the hardware threads at once,
// and with -j 1 one after the other), and the timing method's default budget
// of 1,000,000 measurements per direction on the AES without tables, which
// shows no difference and so never stops early. Each is one run, in seconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/launcher.h"

namespace {

using namespace std::chrono_literals;

void search(benchmark::State& bench, std::vector<std::string> args, int exitCode) {
    args.insert(args.begin(), "leaks");
    for (auto _ : bench) {
        rijndael::test::Launch launch{RIJNDAEL_PROGRAM, args};
        launch.timeout = 600s;
        const rijndael::test::Outcome outcome = rijndael::test::run(launch);
        if (outcome.exitCode != exitCode) {
            bench.SkipWithError(("exit code " + std::to_string(outcome.exitCode) + ": " + outcome.err).c_str());
            return;
        }
    }
}

void BM_leaksMemcheckPair(benchmark::State& bench) {
    search(bench, {RIJNDAEL_EXAMPLE_PLUGINS "/builtin_cipher.so", "-k", "128", "-b", "128"}, 1);
}
BENCHMARK(BM_leaksMemcheckPair)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_leaksMemcheckPairOneJob(benchmark::State& bench) {
    search(bench, {RIJNDAEL_EXAMPLE_PLUGINS "/builtin_cipher.so", "-k", "128", "-b", "128", "-j", "1"}, 1);
}
BENCHMARK(BM_leaksMemcheckPairOneJob)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_leaksTimingPairDefaultBudget(benchmark::State& bench) {
    search(bench, {RIJNDAEL_LEAK_PLUGINS "/leaks_constant_time.so", "--timing", "-k", "128"}, 0);
}
BENCHMARK(BM_leaksTimingPairDefaultBudget)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
