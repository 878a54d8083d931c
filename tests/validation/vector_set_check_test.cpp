// The check of a JSON response against its prompt: the response of a whole
// prompt holds, and each doctored copy gives exactly its findings, at the
// JSON path of the response with the tgId and tcId.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "check/validation_check.h"
#include "cipher_api/cipher_api.h"
#include "formats/acvp/acvp_answer.h"
#include "tests/validation/generated_prompts.h"
#include "text/hex.h"

namespace rijndael {
namespace {

// Every finding as "PATH: text".
std::vector<std::string> findingsOf(const acvp::VectorSet& prompt, const acvp::VectorSet& response) {
    const check::FileFindings found = check::checkVectorSetResponse(prompt, response);
    // The notes must be empty as well, so a note raised by the check fails the test even when the
    // findings match. The expectation is not fatal, and the findings are still returned for
    // comparison.
    EXPECT_TRUE(found.notes.empty());
    std::vector<std::string> lines;
    for (const check::Finding& finding : found.findings) {
        lines.push_back(finding.where.path + ": " + finding.text);
    }
    return lines;
}

// One way to spoil a right response. doctor changes the set it is given in place, and findings
// lists the complete expected output in order, so an extra, missing or reordered finding fails the
// case.
struct Case {
    const char* name;
    std::function<void(acvp::VectorSet&)> doctor;
    std::vector<std::string> findings;
};

void expectFindings(const acvp::VectorSet& prompt, const acvp::VectorSet& answered, const Case& c) {
    SCOPED_TRACE(c.name);
    // Doctoring a copy leaves the answered set whole, so the cases don't build on one another and
    // can run in any order.
    acvp::VectorSet response = answered;
    c.doctor(response);
    EXPECT_EQ(findingsOf(prompt, response), c.findings);
}

// The AFT groups of one pair (128-bit key, 192-bit blocks): tgId 1 encrypts
// tcId 1 to 10, tgId 2 decrypts tcId 11 to 20.
TEST(VectorSetCheck, EachDoctoredAnswerOfAnAftGroupIsFoundAtItsPath) {
    acvp::VectorSet prompt = test::promptOfPair(ChainingMode::Cbc, {128, 192});
    // Keeping the first two groups leaves the two AFT groups, whose tgId and tcId the expected
    // texts below spell out as literals.
    prompt.groups.resize(2);
    const acvp::Answer answer = acvp::answerVectorSet(prompt);
    ASSERT_TRUE(answer.ok);
    // The undoctored answer gives no findings, so what a case reports comes from its doctoring
    // alone.
    EXPECT_TRUE(findingsOf(prompt, answer.set).empty());

    // The expected text is worked out on a copy, with the same flip of 0x10 that the first case
    // applies. The first test holds one 192-bit block, hence 24 bytes; tests[3] holds four, hence
    // the 96 bytes printed below.
    std::vector<std::uint8_t> result = answer.set.groups[0].tests[0].result;
    const std::string ct = hexString(result.data(), 24);
    result[0] ^= 0x10;
    const std::string changed = hexString(result.data(), 24);
    const Case cases[] = {
        {"a result changed",
         [](acvp::VectorSet& s) { s.groups[0].tests[0].result[0] ^= 0x10; },
         {"testGroups[0].tests[0].ct: is " + changed + ", expected " + ct + " (tgId 1, tcId 1)"}},
        {"a result of another length",
         [](acvp::VectorSet& s) { s.groups[1].tests[3].result.resize(8); },
         {"testGroups[1].tests[3].pt: is " + hexString(answer.set.groups[1].tests[3].result.data(), 8) +
          ", expected " + hexString(answer.set.groups[1].tests[3].result.data(), 96) + " (tgId 2, tcId 14)"}},
        {"pt answered where ct is due",
         [](acvp::VectorSet& s) { s.groups[0].tests[2].resultIsCt = false; },
         {"testGroups[0].tests[2]: has no ct (tgId 1, tcId 3)"}},
        {"a test without its answer",
         [](acvp::VectorSet& s) { s.groups[1].tests[0].answered = false; },
         {"testGroups[1].tests[0]: has no pt (tgId 2, tcId 11)"}},
        {"a test left out",
         [](acvp::VectorSet& s) { s.groups[1].tests.erase(s.groups[1].tests.begin() + 4); },
         {"testGroups[1].tests: has no test (tgId 2, tcId 15)"}},
        {"a group left out",
         [](acvp::VectorSet& s) { s.groups.erase(s.groups.begin()); },
         {"testGroups: has no group tgId 1"}},
        {"a group nobody asked for",
         [](acvp::VectorSet& s) {
             s.groups.push_back(s.groups[0]);
             // The copy lands at index 2, behind the two groups of the prompt. With its tgId
             // changed to one the prompt lacks, the whole group gives a single finding and its
             // tests give none.
             s.groups.back().tgId = 7;
         },
         {"testGroups[2]: tgId 7 is no group of the prompt"}},
        {"a test nobody asked for",
         [](acvp::VectorSet& s) {
             s.groups[0].tests.push_back(s.groups[0].tests[0]);
             // The group has ten tests, so the appended copy is at index 10. Its result is right
             // for tcId 1, and the unknown tcId alone makes the finding.
             s.groups[0].tests.back().tcId = 99;
         },
         {"testGroups[0].tests[10]: tcId 99 is no test of the prompt's group tgId 1"}},
    };
    for (const Case& c : cases) {
        expectFindings(prompt, answer.set, c);
    }
}

// One Monte Carlo group (128-bit key and block, ECB encryption): an entry
// that is not the chain's record, and entries missing.
TEST(VectorSetCheck, AMonteCarloAnswerIsHeldAgainstTheWholeChain) {
    acvp::VectorSet prompt = test::promptOfPair(ChainingMode::Ecb, {128, 128});
    // The Monte Carlo group moves to index 0 but keeps its own tgId and tcId. Paths therefore
    // start at testGroups[0], while the ids are read from the prompt further down.
    prompt.groups = {prompt.groups[2]};
    ASSERT_EQ(prompt.groups[0].type, acvp::TestType::Mct);
    const acvp::Answer answer = acvp::answerVectorSet(prompt);
    ASSERT_TRUE(answer.ok);
    const std::vector<acvp::MonteCarloEntry>& entries = answer.set.groups[0].tests[0].resultsArray;
    // This must stop the test on a shorter chain, because entries[50] is read next.
    ASSERT_EQ(entries.size(), 100u);
    std::vector<std::uint8_t> doctored = entries[50].key;
    const std::string key = hexString(doctored.data(), 16);
    doctored[15] ^= 0x01;
    const std::string changed = hexString(doctored.data(), 16);
    const std::int64_t tcId = prompt.groups[0].tests[0].tcId;
    const std::string ids =
        " (tgId " + std::to_string(prompt.groups[0].tgId) + ", tcId " + std::to_string(tcId) + ")";
    // Changing the key of entry 50 yields one finding and none for the entries after it. A short
    // array is reported once, on the array itself, with its count.
    const Case cases[] = {
        {"the key of entry 50",
         [](acvp::VectorSet& s) { s.groups[0].tests[0].resultsArray[50].key[15] ^= 0x01; },
         {"testGroups[0].tests[0].resultsArray[50].key: is " + changed + ", expected " + key + ids}},
        {"the last entry left out",
         [](acvp::VectorSet& s) { s.groups[0].tests[0].resultsArray.pop_back(); },
         {"testGroups[0].tests[0].resultsArray: 99 entries where 100 are due" + ids}},
    };
    for (const Case& c : cases) {
        expectFindings(prompt, answer.set, c);
    }
}

}  // namespace
}  // namespace rijndael
