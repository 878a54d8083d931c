// What respond costs: every published ECB and CBC response file of
// python3-cryptography-vectors read, answered from its own inputs and written
// as bytes (the files are read once, before the timing; nothing touches the
// disk while it runs), and the Monte Carlo requests of all nine pairs in both
// modes answered, 36 chains of 100,000 operations. Reported per set of files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formats/cavp/cavp_answer.h"
#include "formats/cavp/cavp_reader.h"
#include "formats/cavp/cavp_writer.h"
#include "tests/support/files.h"
#include "tests/support/published_vectors.h"

namespace {

using namespace rijndael;

const char* const Date = "Fri Dec 25 08:00:00 2026";

// Reads, answers and writes each file; false when one is refused.
bool respondTo(const std::vector<std::string>& files, std::size_t& bytes) {
    for (const std::string& text : files) {
        const cavp::ReadResult read = cavp::readFile(text);
        if (!read.ok) {
            return false;
        }
        const cavp::Answer answer = cavp::answerFile(read.file, Date);
        if (!answer.ok) {
            return false;
        }
        bytes += cavp::writeFile(answer.file).size();
    }
    return true;
}

void run(benchmark::State& bench, const std::vector<std::string>& files) {
    std::size_t bytes = 0;
    for (auto _ : bench) {
        if (!respondTo(files, bytes)) {
            bench.SkipWithError("a file was refused");
            return;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * static_cast<std::int64_t>(files.size()));
    bench.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_respondPublishedFiles(benchmark::State& bench) {
    std::vector<std::string> files;
    for (const std::string& path : test::publishedRspFiles()) {
        files.push_back(test::readFile(path));
    }
    if (files.empty()) {
        bench.SkipWithError(test::publishedAesMissing().c_str());
        return;
    }
    run(bench, files);
}
BENCHMARK(BM_respondPublishedFiles)->Unit(benchmark::kMillisecond);

void BM_respondMonteCarloRequestsOfAllPairs(benchmark::State& bench) {
    std::vector<std::string> files;
    for (const std::int32_t blockLen : {128, 192, 256}) {
        for (const std::int32_t keyLen : {128, 192, 256}) {
            for (const ChainingMode mode : {ChainingMode::Ecb, ChainingMode::Cbc}) {
                const ValidationSuite suite{ValidationTest::MCT, mode, keyLen, blockLen};
                cavp::Answer set = cavp::generatedFile(suite, 1, cavp::header(suite, "bench", true, 1, Date));
                for (cavp::Section& section : set.file.sections) {
                    section.records.resize(1);
                    cavp::resultOf(section, section.records[0]) = {};
                }
                files.push_back(cavp::writeFile(set.file));
            }
        }
    }
    run(bench, files);
}
BENCHMARK(BM_respondMonteCarloRequestsOfAllPairs)->Unit(benchmark::kMillisecond);

}  // namespace
