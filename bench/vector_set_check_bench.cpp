// What the check of a JSON response costs against the size of a test group:
// one AFT encryption group of N one-block tests (25,000 and 100,000), its
// response read from its text and checked test by test against the prompt.
// Finding each test's answer by its tcId must stay linear in N.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "check/validation_check.h"
#include "cipher_api/cipher_api.h"
#include "formats/acvp/acvp_answer.h"
#include "formats/acvp/acvp_reader.h"
#include "formats/acvp/acvp_writer.h"
#include "records/seeded_generator.h"

namespace {

using namespace rijndael;

acvp::VectorSet promptOf(std::int64_t tests) {
    acvp::VectorSet set;
    set.vsId = 1;
    acvp::TestGroup group;
    group.tgId = 1;
    group.direction = DIR_ENCRYPT;
    SeededGenerator generator(9);
    for (std::int64_t k = 0; k < tests; ++k) {
        acvp::TestCase test;
        test.tcId = k + 1;
        test.key.resize(16);
        test.data.resize(16);
        generator.fill(test.key.data(), test.key.size());
        generator.fill(test.data.data(), test.data.size());
        group.tests.push_back(std::move(test));
    }
    set.groups.push_back(std::move(group));
    return set;
}

void BM_checkVectorSetResponse(benchmark::State& bench) {
    const acvp::VectorSet prompt = promptOf(bench.range(0));
    const std::string response = acvp::writeResponse(acvp::answerVectorSet(prompt).set);
    for (auto _ : bench) {
        const acvp::ReadResult read = acvp::readResponse(response);
        const check::FileFindings found = check::checkVectorSetResponse(prompt, read.set);
        if (!read.ok || !found.findings.empty()) {
            bench.SkipWithError("the response does not hold");
            return;
        }
    }
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}
BENCHMARK(BM_checkVectorSetResponse)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
