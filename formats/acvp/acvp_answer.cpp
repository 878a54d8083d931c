/*
 * Builds vector sets from seeded inputs and fills in the results of a given set. Both directions
 * of work describe a group to the computing code through suiteOf, which takes the set and the
 * group, so the group's type, direction and lengths are set before it is called. A generated set
 * carries inputs alone; answering copies a prompt, walks its groups and tests in order, and stops
 * at the first cipher call that fails.
 */
#include "formats/acvp/acvp_answer.h"

#include "cipher_api/cipher_api.h"
#include "records/seeded_generator.h"
#include "records/validation_compute.h"
#include "records/validation_monte_carlo.h"

namespace rijndael::acvp {

namespace {

// Copies the inputs alone; the result members are left for answerTest to fill.
TestCase testOf(std::int64_t tcId, const ValidationCase& c) {
    TestCase t;
    t.tcId = tcId;
    t.key = c.key;
    t.iv = c.iv;
    t.data = c.input;
    return t;
}

CallFailure answerTest(const CipherImplementation& cipher, const ValidationSuite& suite,
                       const TestGroup& group, TestCase& test) {
    const ValidationCase c{test.key, test.iv, test.data};
    // Marked before the computation, so a test whose call fails carries the mark too; whether the
    // answers are complete is told by Answer::ok.
    test.answered = true;
    test.resultIsCt = group.direction == DIR_ENCRYPT;
    if (group.type == TestType::Aft) {
        return computeValidationCase(cipher, suite, group.direction, c, test.result);
    }
    std::vector<ValidationMonteCarloResult> results;
    const CallFailure failure =
        validationMonteCarloChain(cipher, suite, group.direction, c, ValidationMonteCarloRecords, results);
    // Cleared first, so results already present in the prompt do not stay in front of the new
    // ones.
    test.resultsArray.clear();
    for (ValidationMonteCarloResult& r : results) {
        MonteCarloEntry entry;
        entry.key = std::move(r.inputs.key);
        entry.iv = std::move(r.inputs.iv);
        // A record names its values input and output, an entry pt and ct: when encrypting, the
        // input is the pt and the output the ct, and when decrypting the other way round.
        const bool encrypting = group.direction == DIR_ENCRYPT;
        (encrypting ? entry.pt : entry.ct) = std::move(r.inputs.input);
        (encrypting ? entry.ct : entry.pt) = std::move(r.output);
        test.resultsArray.push_back(std::move(entry));
    }
    return failure;
}

}  // namespace

VectorSet generatedPrompt(ChainingMode mode, const std::vector<std::int32_t>& blockLens, std::uint64_t seed,
                          std::int64_t vsId) {
    VectorSet set;
    set.vsId = vsId;
    set.mode = mode;
    set.sessionHeader = R"({"acvVersion":"1.0"})";
    // Both counters run on through the whole set. One block length gives 3 * 2 * 2 = 12 groups,
    // and with ten AFT cases each and one MCT start, 6 * 10 + 6 = 66 tests; a second block length
    // therefore starts at tgId 13 and tcId 67.
    std::int64_t tgId = 0;
    std::int64_t tcId = 0;
    for (const std::int32_t blockLen : blockLens) {
        for (const std::int32_t keyLen : {128, 192, 256}) {
            for (const TestType type : {TestType::Aft, TestType::Mct}) {
                for (const std::uint8_t direction : {DIR_ENCRYPT, DIR_DECRYPT}) {
                    TestGroup group;
                    group.tgId = ++tgId;
                    group.type = type;
                    group.direction = direction;
                    group.keyLen = keyLen;
                    group.blockLen = blockLen;
                    const ValidationSuite suite = suiteOf(set, group);
                    if (type == TestType::Aft) {
                        for (const ValidationCase& c : seededMultiblockCases(suite, direction, seed)) {
                            group.tests.push_back(testOf(++tcId, c));
                        }
                    } else {
                        group.tests.push_back(testOf(++tcId, seededMonteCarloStart(suite, direction, seed)));
                    }
                    set.groups.push_back(std::move(group));
                }
            }
        }
    }
    return set;
}

std::int64_t seededVsId(ChainingMode mode, std::uint64_t seed) {
    // A stream of its own, apart from every file's inputs (validation_cases.cpp).
    SeededGenerator generator(seed ^ 0x5653494473u);
    // The pair number runs from 0 to 499999999, so the result runs from 1 to 1000000000. Pair 7
    // gives 15 for ECB and 16 for CBC.
    const std::int64_t pair = static_cast<std::int64_t>(generator.next() % 500000000u);
    return 2 * pair + (mode == ChainingMode::Cbc ? 2 : 1);
}

Answer answerVectorSet(const VectorSet& prompt, const CipherImplementation& cipher) {
    Answer answer;
    // Works on a copy, so the caller's prompt keeps its state.
    answer.set = prompt;
    for (std::size_t g = 0; g < answer.set.groups.size(); ++g) {
        TestGroup& group = answer.set.groups[g];
        const ValidationSuite suite = suiteOf(answer.set, group);
        for (std::size_t t = 0; t < group.tests.size(); ++t) {
            const CallFailure failure = answerTest(cipher, suite, group, group.tests[t]);
            if (failure.call != FailedCall::None) {
                // Indices count from 0, as in "testGroups[2].tests[0]". Tests before this one keep
                // their results in the returned set, while `ok` stays false.
                answer.path = "testGroups[" + std::to_string(g) + "].tests[" + std::to_string(t) + "]";
                answer.failure = failure;
                return answer;
            }
        }
    }
    answer.ok = true;
    return answer;
}

}  // namespace rijndael::acvp
