// cavp and acvp as a user runs them, each writing a whole set of every pair
// (the Monte Carlo chains of all nine pairs, millions of cipher operations,
// too slow for the sanitizers): the known-answer records against the
// published files, requests answered with their response files, a seed that
// repeats a set, and vector sets answered and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/acvp/acvp_answer.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"
#include "tests/support/published_vectors.h"
#include "tests/validation/program_run.h"

namespace rijndael {
namespace {

using test::DateLine;
using test::headerOf;
using test::recordsOf;
using test::runProgram;
using test::withCrLf;

// ---- cavp ----------------------------------------------------------------------------

// The known-answer files of a 128-bit set are the published records byte for
// byte, under a header of this program's own; wider sets carry the block
// length in their names and headers and have no GFSbox files, and say so.
// Every request of the set is answered by respond with its response file.
TEST(Cavp, WritesThePublishedKnownAnswerRecordsWideSetsAndRequests) {
    test::TempDir dir("cavp-set");
    const test::Outcome outcome =
        runProgram({"cavp", "-o", "set", "-b", "128", "-b", "192", "-b", "256", "--seed", "11", "--requests"},
                   dir.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out,
              "Seed: 11\n"
              "GFSbox is defined for 128-bit blocks only: no GFSbox files for 192-bit blocks\n"
              "GFSbox is defined for 128-bit blocks only: no GFSbox files for 256-bit blocks\n"
              "192 files written to set\n");
    const std::map<std::string, std::string> files = test::filesIn(dir.file("set"));
    ASSERT_EQ(files.size(), 192u);  // 2 modes x 3 keys x (6 tests + 5 + 5), each with its request
    EXPECT_EQ(files.count("ECBGFSbox128-b192.rsp"), 0u);
    std::vector<std::string> respond = {"respond", "-o", "answers"};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        if (name.ends_with(".req")) {
            respond.push_back("set/" + name);
        }
        EXPECT_TRUE(test::onlyCrLfLineEnds(bytes));
        const std::vector<std::string> header = headerOf(bytes);
        ASSERT_GE(header.size(), 6u);
        EXPECT_EQ(header.front(), "# rijndael-vectors 1.0");
        EXPECT_EQ(header.back(), DateLine);
        const bool wide = name.find("-b") != std::string::npos;
        const std::string blockLine = "# Block Length : " + (wide ? name.substr(name.find("-b") + 2, 3) : "");
        EXPECT_EQ(std::count(header.begin(), header.end(), blockLine), wide ? 1 : 0);
        const bool seeded = name.find("MMT") != std::string::npos || name.find("MCT") != std::string::npos;
        EXPECT_EQ(std::count(header.begin(), header.end(), "# Seed : 11"), seeded ? 1 : 0);
        for (const std::string& line : test::splitCrLf(recordsOf(bytes))) {
            const std::size_t value = line.find(" = ");
            if (value != std::string::npos) {
                ASSERT_EQ(line.find_first_of("ABCDEF", value), std::string::npos) << "lower-case hexadecimal";
            }
        }
    }
    // A Monte Carlo request holds COUNT = 0 of each direction, no result.
    const std::string mctRequest = files.at("ECBMCT256-b256.req");
    EXPECT_EQ(mctRequest.find("COUNT = 1\r\n"), std::string::npos);
    EXPECT_EQ(mctRequest.find("CIPHERTEXT"), mctRequest.rfind("CIPHERTEXT")) << "the decryption's data alone";

    const test::Outcome answered = runProgram(respond, dir.path());
    ASSERT_EQ(answered.exitCode, 0) << answered.describe();
    const std::map<std::string, std::string> answers = test::filesIn(dir.file("answers"));
    EXPECT_EQ(answers.size(), 96u);
    for (const auto& [name, bytes] : answers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytes, files.at(name));
    }

    const std::string published = test::publishedAesDirectory();
    if (published.empty()) {
        GTEST_SKIP() << test::publishedAesMissing();
    }
    int compared = 0;
    for (const char* mode : {"ECB", "CBC"}) {
        for (const char* kind : {"GFSbox", "KeySbox", "VarKey", "VarTxt"}) {
            for (const char* keyLen : {"128", "192", "256"}) {
                const std::string name = std::string(mode) + kind + keyLen + ".rsp";
                SCOPED_TRACE(name);
                ASSERT_EQ(files.count(name), 1u);
                const std::string expected = withCrLf(test::readFile(published + "/" + mode + "/" + name));
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(recordsOf(files.at(name)), recordsOf(expected));
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 24);
}

TEST(Cavp, ASeedRepeatsASetByteForByte) {
    test::TempDir dir("cavp-seed");
    ASSERT_EQ(runProgram({"cavp", "-o", "one", "--seed", "5"}, dir.path()).exitCode, 0);
    ASSERT_EQ(runProgram({"cavp", "-o", "two", "--seed", "5"}, dir.path()).exitCode, 0);
    const std::map<std::string, std::string> one = test::filesIn(dir.file("one"));
    EXPECT_EQ(one.size(), 36u);
    EXPECT_EQ(one, test::filesIn(dir.file("two")));
    // Another seed, other multi-block and Monte Carlo inputs; the same known answers.
    ASSERT_EQ(runProgram({"cavp", "-o", "three", "--seed", "6"}, dir.path()).exitCode, 0);
    const std::map<std::string, std::string> three = test::filesIn(dir.file("three"));
    EXPECT_NE(three.at("CBCMMT192.rsp"), one.at("CBCMMT192.rsp"));
    EXPECT_NE(three.at("ECBMCT128.rsp"), one.at("ECBMCT128.rsp"));
    EXPECT_EQ(three.at("CBCKeySbox192.rsp"), one.at("CBCKeySbox192.rsp"));
}

// ---- acvp and its vector sets -------------------------------------------------------

// For each mode a prompt of every pair's groups: respond answers it with the
// expected response byte for byte, and check finds it whole; a doctored
// answer is found at its JSON path, by tgId and tcId.
TEST(Acvp, APromptAndItsResponseGoRoundForEveryPair) {
    test::TempDir dir("acvp-round");
    const test::Outcome written =
        runProgram({"acvp", "-o", "set", "-b", "128", "-b", "192", "-b", "256", "--seed", "21"}, dir.path());
    ASSERT_EQ(written.exitCode, 0) << written.describe();
    EXPECT_EQ(written.out, "Seed: 21\n4 files written to set\n");
    const test::Outcome answered = runProgram(
        {"respond", "set/ACVP-AES-ECB-prompt.json", "set/ACVP-AES-CBC-prompt.json", "-o", "answers"},
        dir.path());
    ASSERT_EQ(answered.exitCode, 0) << answered.describe();
    for (const char* algorithm : {"ACVP-AES-ECB", "ACVP-AES-CBC"}) {
        SCOPED_TRACE(algorithm);
        const std::string prompt = test::readFile(dir.file(std::string("set/") + algorithm + "-prompt.json"));
        const std::string expected =
            test::readFile(dir.file(std::string("set/") + algorithm + "-expected.json"));
        for (const char* blockLen : {"\"blockLen\": 192", "\"blockLen\": 256"}) {
            EXPECT_NE(prompt.find(blockLen), std::string::npos);
        }
        // The vsId is the seed's, in the prompt and its expected response.
        const ChainingMode mode =
            std::string(algorithm) == "ACVP-AES-CBC" ? ChainingMode::Cbc : ChainingMode::Ecb;
        EXPECT_EQ(nlohmann::json::parse(prompt)[1]["vsId"], acvp::seededVsId(mode, 21));
        EXPECT_EQ(nlohmann::json::parse(expected)[1]["vsId"], acvp::seededVsId(mode, 21));
        EXPECT_EQ(test::readFile(dir.file(std::string("answers/") + algorithm + "-response.json")), expected);
        for (const std::string member : {"\"key\": \"", "\"iv\": \"", "\"pt\": \"", "\"ct\": \""}) {
            for (std::size_t at = expected.find(member); at != std::string::npos;
                 at = expected.find(member, at + 1)) {
                const std::size_t value = at + member.size();
                const std::string digits = expected.substr(value, expected.find('"', value) - value);
                ASSERT_EQ(digits.find_first_of("abcdef"), std::string::npos) << "upper-case hexadecimal";
            }
        }
    }
    const test::Outcome clean = runProgram(
        {"check", "set/ACVP-AES-ECB-prompt.json", "answers/ACVP-AES-ECB-response.json"}, dir.path());
    EXPECT_EQ(clean.exitCode, 0) << clean.describe();
    EXPECT_EQ(clean.out, "answers/ACVP-AES-ECB-response.json: ok\n");

    // The CBC set's AFT groups of 192-bit blocks alone, one result changed.
    nlohmann::json prompt = nlohmann::json::parse(test::readFile(dir.file("set/ACVP-AES-CBC-prompt.json")));
    nlohmann::json response =
        nlohmann::json::parse(test::readFile(dir.file("set/ACVP-AES-CBC-expected.json")));
    nlohmann::json& promptGroups = prompt[1]["testGroups"];
    nlohmann::json& responseGroups = response[1]["testGroups"];
    promptGroups = nlohmann::json::array({promptGroups[12], promptGroups[13]});
    responseGroups = nlohmann::json::array({responseGroups[12], responseGroups[13]});
    ASSERT_EQ(promptGroups[1]["direction"], "decrypt");
    ASSERT_EQ(promptGroups[1]["blockLen"], 192);
    std::string pt = responseGroups[1]["tests"][4]["pt"];
    const std::string was = pt;
    pt[0] = pt[0] == '0' ? '1' : '0';
    responseGroups[1]["tests"][4]["pt"] = pt;
    test::writeFile(dir.file("prompt.json"), prompt.dump(1));
    test::writeFile(dir.file("doctored.json"), response.dump(1));
    const test::Outcome found = runProgram({"check", "prompt.json", "doctored.json"}, dir.path());
    EXPECT_EQ(found.exitCode, 1) << found.describe();
    EXPECT_EQ(found.out, "doctored.json: testGroups[1].tests[4].pt is " + pt + ", expected " + was +
                             " (tgId 14, tcId 81)\ndoctored.json: 1 finding\n");
}

}  // namespace
}  // namespace rijndael
