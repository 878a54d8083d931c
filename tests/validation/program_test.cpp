// respond and the check of response files as a user runs them: the real
// program in a fresh directory, against the published response files where
// the package that holds them is installed; the malformed requests and the
// exits of all three subcommands. Each test computes a few Monte Carlo chains
// at most, so that they run under the sanitizers too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/bytes.h"
#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"
#include "tests/support/published_vectors.h"
#include "tests/support/reference_rijndael.h"
#include "tests/validation/program_run.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;
using test::DateLine;
using test::headerOf;
using test::redated;
using test::runProgram;
using test::withCrLf;

// ---- respond over the published files ----------------------------------------------

// One run answers every published known-answer and multi-block file from its
// own inputs: the answer is the file itself with CR LF line ends and this
// run's date line, header and records unchanged.
TEST(Respond, ReproducesEveryPublishedFileFromItsOwnInputs) {
    const std::vector<std::string> files = test::publishedRspFiles();
    if (files.empty()) {
        GTEST_SKIP() << test::publishedAesMissing();
    }
    test::TempDir dir("respond-published");
    std::vector<std::string> args = {"respond", "-o", "answers"};
    args.insert(args.end(), files.begin(), files.end());
    const test::Outcome outcome = runProgram(args, dir.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.err, "");
    const std::map<std::string, std::string> answers = test::filesIn(dir.file("answers"));
    EXPECT_EQ(answers.size(), files.size());
    for (const std::string& path : files) {
        const std::string name = fs::path(path).filename().string();
        SCOPED_TRACE(name);
        const auto answer = answers.find(name);
        ASSERT_NE(answer, answers.end());
        EXPECT_EQ(answer->second, redated(withCrLf(test::readFile(path)), DateLine));
        EXPECT_NE(outcome.out.find(path + ": answered in answers/" + name + "\n"), std::string::npos);
    }
}

// The two published Monte Carlo chains (encryption, 128-bit keys) as a
// request of the response files and as a prompt of a vector set: respond
// gives the published results at COUNT = 0 and 99, and check finds every
// value of both answers holds: the one finding is the decryption chain that
// the request leaves out, which a whole Monte Carlo file has.
TEST(Respond, AnswersMonteCarloRequestsWithThePublishedChains) {
    test::TempDir dir("respond-chains");
    test::writeFile(
        dir.file("ECBMCT128.req"),
        "# CAVS 11.1\r\n# AESVS MCT test data for ECB\r\n# Key Length : 128\r\n\r\n[ENCRYPT]\r\n\r\n"
        "COUNT = 0\r\nKEY = 139a35422f1d61de3c91787fe0507afd\r\n"
        "PLAINTEXT = b9145a768b7dc489a096b546f43b231f\r\n\r\n");
    test::writeFile(dir.file("cbc-prompt.json"),
                    R"({"vsId": 9, "algorithm": "ACVP-AES-CBC", "revision": "1.0", "testGroups": [{"tgId": 1,
"testType": "MCT", "direction": "encrypt", "keyLen": 128, "tests": [{"tcId": 1,
"key": "8809e7dd3a959ee5d8dbb13f501f2274", "iv": "e5c0bb535d7d54572ad06d170a0e58ae",
"pt": "1fd4ee65603e6130cfc2a82ab3d56c24"}]}]})");
    const test::Outcome outcome =
        runProgram({"respond", "ECBMCT128.req", "cbc-prompt.json", "-o", "out"}, dir.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.describe();
    const std::string ecb = test::readFile(dir.file("out/ECBMCT128.rsp"));
    EXPECT_NE(
        ecb.find("COUNT = 0\r\nKEY = 139a35422f1d61de3c91787fe0507afd\r\nPLAINTEXT = "
                 "b9145a768b7dc489a096b546f43b231f\r\nCIPHERTEXT = d7c3ffac9031238650901e157364c386\r\n"),
        std::string::npos);
    // COUNT = 99 is the last record, and its result the published one.
    const std::size_t last = ecb.find("COUNT = 99\r\n");
    ASSERT_NE(last, std::string::npos);
    EXPECT_TRUE(ecb.ends_with("CIPHERTEXT = fb2649694783b551eacd9d5db6126d47\r\n\r\n"));
    EXPECT_EQ(ecb.find("COUNT", last + 1), std::string::npos);
    EXPECT_EQ(ecb.find("COUNT = 100"), std::string::npos);
    const nlohmann::json cbc = nlohmann::json::parse(test::readFile(dir.file("out/cbc-response.json")));
    const nlohmann::json& entries = cbc["testGroups"][0]["tests"][0]["resultsArray"];
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries[0]["key"], "8809E7DD3A959EE5D8DBB13F501F2274");
    EXPECT_EQ(entries[0]["ct"], "B127A5B4C4692D87483DB0C3B0D11E64");
    EXPECT_EQ(entries[99]["ct"], "7BED7671C8913AA1330F193761523E67");

    const test::Outcome checked = runProgram(
        {"check", "--strict", "out/ECBMCT128.rsp", "cbc-prompt.json", "out/cbc-response.json"}, dir.path());
    EXPECT_EQ(checked.exitCode, 1) << checked.describe();
    EXPECT_EQ(
        checked.out,
        "out/ECBMCT128.rsp: no [DECRYPT] section, which every MCT file has\nout/ECBMCT128.rsp: 1 finding\n"
        "out/cbc-response.json: ok\n");
}

// ---- check of response files ----------------------------------------------------------

// Record `count` of a Monte Carlo section of ECB encryption recomputed from
// its own KEY and PLAINTEXT over the reference Rijndael: 1,000 encryptions.
std::string referenceEcbRecord(const std::string& keyHex, const std::string& plaintextHex) {
    const test::Bytes key = test::fromHex(keyHex);
    test::Bytes block = test::fromHex(plaintextHex);
    for (int j = 0; j < 1000; ++j) {
        block = test::reference::encryptBlock(key, block);
    }
    return test::toHex(block);
}

std::string valueAt(const std::string& text, std::size_t from, const std::string& name) {
    const std::size_t at = text.find(name + " = ", from) + name.size() + 3;
    return text.substr(at, text.find('\r', at) - at);
}

std::size_t lineOf(const std::string& text, std::size_t offset) {
    return static_cast<std::size_t>(
               std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n')) +
           1;
}

// A record whose key is not the chain's but whose result follows from its
// own key and plaintext: only following the chain from COUNT = 0 finds it.
// A record checked alone would pass.
TEST(CheckResponseFile, ADoctoredMonteCarloChainIsCaughtWhereItLeavesTheChain) {
    test::TempDir dir("check-chain");
    test::writeFile(
        dir.file("ECBMCT192.req"),
        "# AESVS MCT test data for ECB\r\n# Key Length : 192\r\n\r\n[ENCRYPT]\r\n\r\nCOUNT = 0\r\n"
        "KEY = 4aa0c0e1a0b5fa7f0b2b5e3d66f6a8c0e4bb9b06c7cb2e41\r\n"
        "PLAINTEXT = 2ad1b9a6e4c35d0f9e8a7b6c5d4e3f20\r\n\r\n");
    ASSERT_EQ(runProgram({"respond", "ECBMCT192.req", "-o", "set"}, dir.path()).exitCode, 0);
    std::string text = test::readFile(dir.file("set/ECBMCT192.rsp"));
    ASSERT_FALSE(text.empty());
    const std::size_t record = text.find("COUNT = 37\r\n");
    const std::size_t keyAt = text.find("KEY = ", record) + 6;
    const std::string key = valueAt(text, record, "KEY");
    const std::string doctoredKey = (key[0] == '0' ? "1" : "0") + key.substr(1);
    const std::string ciphertext = valueAt(text, record, "CIPHERTEXT");
    const std::string recomputed = referenceEcbRecord(doctoredKey, valueAt(text, record, "PLAINTEXT"));
    text.replace(keyAt, key.size(), doctoredKey);
    const std::size_t ctAt = text.find("CIPHERTEXT = ", record) + 13;
    text.replace(ctAt, ciphertext.size(), recomputed);
    test::writeFile(dir.file("ECBMCT192.rsp"), text);

    const test::Outcome outcome = runProgram({"check", "ECBMCT192.rsp"}, dir.path());
    EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
    EXPECT_EQ(outcome.out,
              "ECBMCT192.rsp: no [DECRYPT] section, which every MCT file has\n"
              "ECBMCT192.rsp:" +
                  std::to_string(lineOf(text, keyAt)) + ": ENCRYPT COUNT = 37: KEY is " + doctoredKey +
                  ", expected " + key + " (the chain from COUNT = 0)\n" + "ECBMCT192.rsp:" +
                  std::to_string(lineOf(text, ctAt)) + ": ENCRYPT COUNT = 37: CIPHERTEXT is " + recomputed +
                  ", expected " + ciphertext + "\n" + "ECBMCT192.rsp: 3 findings\n");
    EXPECT_EQ(outcome.err, "");
}

// ---- Malformed requests ---------------------------------------------------------------

// A multi-block request of one record: a known-answer request is refused
// unless it holds its test's records.
const char* const GoodRequest =
    "# CAVS 11.1\n# AESVS MMT test data for ECB\n# Key Length : 128\n\n[ENCRYPT]\n\nCOUNT = 0\n"
    "KEY = 00000000000000000000000000000000\nPLAINTEXT = f34481ec3cc627bacd5dc3fb08f273e6\n\n";

const char* const GoodPrompt =
    R"({"vsId": 4, "algorithm": "ACVP-AES-ECB", "revision": "1.0", "testGroups": [{"tgId": 1,
"testType": "AFT", "direction": "encrypt", "keyLen": 128, "tests": [{"tcId": 1,
"key": "00000000000000000000000000000000", "pt": "F34481EC3CC627BACD5DC3FB08F273E6"}]}]})";

// Each malformed file is refused with its place, beside a good one: exit 2
// and no answer at all, not even the good file's.
TEST(Respond, MalformedRequestsAreRefusedAtTheirPlaceAndNothingIsAnswered) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // the whole of standard error
    };
    const std::string prompt = GoodPrompt;
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const Case cases[] = {
        {"CFB mode", replaced(GoodRequest, "for ECB", "for CFB8"),
         "bad.req:2: mode 'CFB8' is not one this program has: ECB or CBC\n"},
        {"OFB mode", replaced(GoodRequest, "for ECB", "for OFB"),
         "bad.req:2: mode 'OFB' is not one this program has: ECB or CBC\n"},
        {"unknown kind", replaced(GoodRequest, "MMT", "MCTx"),
         "bad.req:2: unknown test 'MCTx': GFSbox, KeySbox, VarKey, VarTxt, MMT or MCT\n"},
        {"key length", replaced(GoodRequest, ": 128", ": 160"),
         "bad.req:3: key length '160' is not 128, 192 or 256\n"},
        {"short key", replaced(GoodRequest, "KEY = 00", "KEY = "),
         "bad.req:8: KEY has 15 bytes; a 128-bit key has 16\n"},
        {"cut in a record", std::string(GoodRequest).substr(0, 122),
         "bad.req:7: record COUNT = 0 has no PLAINTEXT line\n"},
        {"CTR vector set", replaced(prompt, "ACVP-AES-ECB", "ACVP-AES-CTR"),
         "bad.json: algorithm: 'ACVP-AES-CTR' is not one this program has: ACVP-AES-ECB or ACVP-AES-CBC\n"},
        {"XTS vector set", replaced(prompt, "ACVP-AES-ECB", "ACVP-AES-XTS"),
         "bad.json: algorithm: 'ACVP-AES-XTS' is not one this program has: ACVP-AES-ECB or ACVP-AES-CBC\n"},
        {"test type", replaced(prompt, "AFT", "CTR"),
         "bad.json: testGroups[0].testType: test type 'CTR' is not AFT or MCT\n"},
        {"key length in a group", replaced(prompt, "\"keyLen\": 128", "\"keyLen\": 64"),
         "bad.json: testGroups[0].keyLen: '64' is not 128, 192 or 256\n"},
        {"block length", replaced(prompt, "\"keyLen\": 128", "\"keyLen\": 128, \"blockLen\": 160"),
         "bad.json: testGroups[0].blockLen: '160' is not 128, 192 or 256\n"},
        {"odd digits", replaced(prompt, "\"F3", "\"3"),
         "bad.json: testGroups[0].tests[0].pt: not hexadecimal bytes: '34481EC3CC627BACD5DC3FB08F273E6'\n"},
        {"part of a block", replaced(prompt, "\"F3", "\""),
         "bad.json: testGroups[0].tests[0].pt: 15 bytes, not whole blocks of 16\n"},
        {"cut JSON", prompt.substr(0, 60), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("respond-malformed");
        test::writeFile(dir.file("good.req"), GoodRequest);
        const std::string name = c.text.front() == '{' ? "bad.json" : "bad.req";
        test::writeFile(dir.file(name), c.text);
        const test::Outcome outcome = runProgram({"respond", "good.req", name, "-o", "out"}, dir.path());
        EXPECT_EQ(outcome.exitCode, 2) << outcome.describe();
        EXPECT_EQ(outcome.out, "");
        if (c.message.empty()) {
            EXPECT_EQ(outcome.err.rfind("rijndael-vectors respond: " + name + ": not JSON: ", 0), 0u)
                << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, test::subcommandLines("respond", c.message));
        }
        EXPECT_FALSE(fs::exists(dir.file("out")));
    }
    // The good files alone are answered.
    test::TempDir dir("respond-good");
    test::writeFile(dir.file("good.req"), GoodRequest);
    test::writeFile(dir.file("good.json"), GoodPrompt);
    const test::Outcome outcome = runProgram({"respond", "good.req", "good.json", "-o", "out"}, dir.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_NE(
        test::readFile(dir.file("out/good.rsp")).find("CIPHERTEXT = 0336763e966d92595a567cc9ce537f5e\r\n"),
        std::string::npos);
    EXPECT_NE(test::readFile(dir.file("out/good-response.json"))
                  .find("\"ct\": \"0336763E966D92595A567CC9CE537F5E\""),
              std::string::npos);
}

// ---- Exits -----------------------------------------------------------------------------

TEST(ValidationExits, WriteFailuresUsageErrorsAndTheEnvironment) {
    test::TempDir dir("validation-exits");
    test::writeFile(dir.file("good.req"), GoodRequest);

    // An answer that cannot be renamed into place: exit 1, no temporary file left.
    ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(dir.file("out/good.rsp").c_str(), 0777), 0);
    const test::Outcome blocked = runProgram({"respond", "good.req", "-o", "out"}, dir.path());
    EXPECT_EQ(blocked.exitCode, 1) << blocked.describe();
    EXPECT_EQ(blocked.err, "rijndael-vectors respond: cannot rename file out/good.rsp: Is a directory\n");
    EXPECT_EQ(test::filesBelow(dir.file("out")).size(), 1u);

    // Two files that would be answered under one name.
    test::writeFile(dir.file("good.rsp"), GoodRequest);
    const test::Outcome twice = runProgram({"respond", "good.req", "good.rsp", "-o", "two"}, dir.path());
    EXPECT_EQ(twice.exitCode, 2) << twice.describe();
    EXPECT_NE(twice.err.find("good.rsp: answered as good.rsp like good.req"), std::string::npos) << twice.err;
    EXPECT_FALSE(fs::exists(dir.file("two")));

    // An answer never replaces its own request, and the file before it is
    // not answered either.
    test::writeFile(dir.file("other.req"), GoodRequest);
    const test::Outcome itself = runProgram({"respond", "other.req", "good.rsp", "-o", "."}, dir.path());
    EXPECT_EQ(itself.exitCode, 2) << itself.describe();
    EXPECT_EQ(
        itself.err,
        "rijndael-vectors respond: good.rsp: the answer would replace the file itself; choose another -o DIR\n");
    EXPECT_EQ(test::readFile(dir.file("good.rsp")), GoodRequest);
    EXPECT_FALSE(fs::exists(dir.file("other.rsp")));

    // A file larger than any request is not read to its end.
    test::writeFile(dir.file("large.rsp"), std::string((16u << 20) + 1, '#'));
    const test::Outcome large = runProgram({"respond", "large.rsp", "-o", "big"}, dir.path());
    EXPECT_EQ(large.exitCode, 2) << large.describe();
    EXPECT_EQ(large.err,
              "rijndael-vectors respond: large.rsp: larger than 16 MiB, which no request is: not read\n");
    EXPECT_FALSE(fs::exists(dir.file("big")));

    const test::Outcome epoch = runProgram({"cavp", "-o", "set"}, dir.path(), {"SOURCE_DATE_EPOCH=soon"});
    EXPECT_EQ(epoch.exitCode, 2) << epoch.describe();
    EXPECT_EQ(epoch.err, "rijndael-vectors cavp: SOURCE_DATE_EPOCH='soon' is not a count of seconds\n");
    EXPECT_FALSE(fs::exists(dir.file("set")));

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"cavp", "-o", "set", "-b", "160"},
             {"acvp", "-o", "set", "--seed", "-1"},
             {"respond", "good.req"},
             {"cavp", "-o", "set", "-n", "2"},
         }) {
        SCOPED_TRACE(args[1] + " " + args.back());
        const test::Outcome usage = runProgram(args, dir.path());
        EXPECT_EQ(usage.exitCode, 2) << usage.describe();
        EXPECT_NE(usage.err.find("rijndael-vectors " + args[0] + " --help"), std::string::npos) << usage.err;
    }
    EXPECT_FALSE(fs::exists(dir.file("set")));
}

// While another run holds the output directory (the lock the report run
// takes, held here by the test), none of the three writes a thing into it.
TEST(ValidationExits, AnotherRunInTheDirectoryKeepsEachOut) {
    test::TempDir dir("validation-lock");
    test::writeFile(dir.file("good.req"), GoodRequest);
    ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0777), 0);
    const int held = ::open(dir.file("out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"cavp", "-o", "out", "--seed", "1"},
             {"acvp", "-o", "out", "--seed", "1"},
             {"respond", "good.req", "-o", "out"},
         }) {
        SCOPED_TRACE(args[0]);
        const test::Outcome outcome = runProgram(args, dir.path());
        EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "rijndael-vectors " + args[0] + ": another run is writing in out\n");
    }
    EXPECT_TRUE(test::filesBelow(dir.file("out")).empty());
    ::close(held);
    EXPECT_EQ(runProgram({"respond", "good.req", "-o", "out"}, dir.path()).exitCode, 0);
}

// The date line is UTC in the C locale's names whatever the locale and zone.
TEST(ValidationExits, TheDateLineIsUtcInTheCLocale) {
    test::TempDir dir("validation-date");
    test::writeFile(dir.file("good.req"), GoodRequest);
    const test::Outcome outcome =
        runProgram({"respond", "good.req", "-o", "out"}, dir.path(), {"TZ=Asia/Tokyo", "LC_ALL=de_DE.UTF-8"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(headerOf(test::readFile(dir.file("out/good.rsp"))).back(), DateLine);
}

}  // namespace
}  // namespace rijndael
