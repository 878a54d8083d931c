// cavp, acvp, respond and the check of their files as a user runs them: the
// real program in a fresh directory, against the published response files
// where the package that holds them is installed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"
#include "tests/support/published_vectors.h"
#include "tests/support/reference_rijndael.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;

// SOURCE_DATE_EPOCH of every run here, and the date line it gives.
const char* const Epoch = "1303485086";
const char* const DateLine = "# Generated on Fri Apr 22 15:11:26 2011";

test::Outcome runProgram(const std::vector<std::string>& args, const std::string& directory,
                         const std::vector<std::string>& environment = {}) {
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = args;
    launch.workingDirectory = directory;
    launch.setEnvironment = environment;
    if (std::none_of(environment.begin(), environment.end(),
                     [](const std::string& e) { return e.starts_with("SOURCE_DATE_EPOCH="); })) {
        launch.setEnvironment.push_back(std::string("SOURCE_DATE_EPOCH=") + Epoch);
    }
    launch.timeout = std::chrono::seconds(60);
    return test::run(launch);
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// The text with its "# Generated on" line replaced by `line`.
std::string redated(const std::string& text, const std::string& line) {
    const std::size_t at = text.find("# Generated on ");
    if (at == std::string::npos) {
        return text;
    }
    return text.substr(0, at) + line + text.substr(text.find('\r', at));
}

// The text from the first section on: the records.
std::string recordsOf(const std::string& text) {
    const std::size_t at = text.find("[ENCRYPT]");
    return at == std::string::npos ? std::string() : text.substr(at);
}

std::vector<std::string> headerOf(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : test::splitCrLf(text)) {
        if (line.empty()) {
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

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

// ---- cavp ----------------------------------------------------------------------------

// The known-answer files of a 128-bit set are the published records byte for
// byte, under a header of this program's own; wider sets carry the block
// length in their names and headers and have no GFSbox files, and say so.
// Every request of the set is answered by respond with its response file.
TEST(Cavp, WritesThePublishedKnownAnswerRecordsWideSetsAndRequests) {
    test::TempDir dir("cavp-set");
    const test::Outcome outcome = runProgram({"cavp", "-o", "set", "-b", "128", "-b", "192", "-b", "256",
                                              "--seed", "11", "--requests"},
                                             dir.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out, "Seed: 11\n"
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
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n')) + 1;
}

// A record whose key is not the chain's but whose result follows from its
// own key and plaintext: only following the chain from COUNT = 0 finds it.
// A record checked alone would pass.
TEST(CheckResponseFile, ADoctoredMonteCarloChainIsCaughtWhereItLeavesTheChain) {
    test::TempDir dir("check-chain");
    ASSERT_EQ(runProgram({"cavp", "-o", "set", "--seed", "3"}, dir.path()).exitCode, 0);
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
              "ECBMCT192.rsp:" + std::to_string(lineOf(text, keyAt)) + ": ENCRYPT COUNT = 37: KEY is " + doctoredKey +
                  ", expected " + key + " (the chain from COUNT = 0)\n" + "ECBMCT192.rsp:" +
                  std::to_string(lineOf(text, ctAt)) + ": ENCRYPT COUNT = 37: CIPHERTEXT is " + recomputed +
                  ", expected " + ciphertext + "\n" + "ECBMCT192.rsp: 2 findings\n");
    EXPECT_EQ(outcome.err, "");

    // The set as written holds every value, with not even a note.
    const test::Outcome clean = runProgram({"check", "--strict", "set/ECBMCT192.rsp", "set/CBCMCT256.rsp",
                                            "set/CBCMMT128.rsp"},
                                           dir.path());
    EXPECT_EQ(clean.exitCode, 0) << clean.describe();
    EXPECT_EQ(clean.out, "set/ECBMCT192.rsp: ok\nset/CBCMCT256.rsp: ok\nset/CBCMMT128.rsp: ok\n");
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
        {"respond", "set/ACVP-AES-ECB-prompt.json", "set/ACVP-AES-CBC-prompt.json", "-o", "answers"}, dir.path());
    ASSERT_EQ(answered.exitCode, 0) << answered.describe();
    for (const char* algorithm : {"ACVP-AES-ECB", "ACVP-AES-CBC"}) {
        SCOPED_TRACE(algorithm);
        const std::string prompt = test::readFile(dir.file(std::string("set/") + algorithm + "-prompt.json"));
        const std::string expected = test::readFile(dir.file(std::string("set/") + algorithm + "-expected.json"));
        for (const char* blockLen : {"\"blockLen\": 192", "\"blockLen\": 256"}) {
            EXPECT_NE(prompt.find(blockLen), std::string::npos);
        }
        EXPECT_EQ(test::readFile(dir.file(std::string("answers/") + algorithm + "-response.json")), expected);
        for (const std::string member : {"\"key\": \"", "\"iv\": \"", "\"pt\": \"", "\"ct\": \""}) {
            for (std::size_t at = expected.find(member); at != std::string::npos; at = expected.find(member, at + 1)) {
                const std::size_t value = at + member.size();
                const std::string digits = expected.substr(value, expected.find('"', value) - value);
                ASSERT_EQ(digits.find_first_of("abcdef"), std::string::npos) << "upper-case hexadecimal";
            }
        }
    }
    const test::Outcome clean =
        runProgram({"check", "set/ACVP-AES-ECB-prompt.json", "answers/ACVP-AES-ECB-response.json"}, dir.path());
    EXPECT_EQ(clean.exitCode, 0) << clean.describe();
    EXPECT_EQ(clean.out, "answers/ACVP-AES-ECB-response.json: ok\n");

    // The CBC set's AFT groups of 192-bit blocks alone, one result changed.
    nlohmann::json prompt = nlohmann::json::parse(test::readFile(dir.file("set/ACVP-AES-CBC-prompt.json")));
    nlohmann::json response = nlohmann::json::parse(test::readFile(dir.file("set/ACVP-AES-CBC-expected.json")));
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

// ---- Malformed requests ---------------------------------------------------------------

const char* const GoodRequest =
    "# CAVS 11.1\n# AESVS GFSbox test data for ECB\n# Key Length : 128\n\n[ENCRYPT]\n\nCOUNT = 0\n"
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
        {"unknown kind", replaced(GoodRequest, "GFSbox", "MCTx"),
         "bad.req:2: unknown test 'MCTx': GFSbox, KeySbox, VarKey, VarTxt, MMT or MCT\n"},
        {"key length", replaced(GoodRequest, ": 128", ": 160"), "bad.req:3: key length '160' is not 128, 192 or 256\n"},
        {"short key", replaced(GoodRequest, "KEY = 00", "KEY = "), "bad.req:8: KEY has 15 bytes; a 128-bit key has 16\n"},
        {"cut in a record", std::string(GoodRequest).substr(0, 125),
         "bad.req:7: record COUNT = 0 has no PLAINTEXT line\n"},
        {"CTR vector set", replaced(prompt, "ACVP-AES-ECB", "ACVP-AES-CTR"),
         "bad.json: algorithm: 'ACVP-AES-CTR' is not one this program has: ACVP-AES-ECB or ACVP-AES-CBC\n"},
        {"XTS vector set", replaced(prompt, "ACVP-AES-ECB", "ACVP-AES-XTS"),
         "bad.json: algorithm: 'ACVP-AES-XTS' is not one this program has: ACVP-AES-ECB or ACVP-AES-CBC\n"},
        {"test type", replaced(prompt, "AFT", "CTR"), "bad.json: testGroups[0].testType: test type 'CTR' is not AFT or MCT\n"},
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
            EXPECT_EQ(outcome.err.rfind(name + ": not JSON: ", 0), 0u) << outcome.err;
        } else {
            EXPECT_EQ(outcome.err, c.message);
        }
        EXPECT_FALSE(fs::exists(dir.file("out")));
    }
    // The good files alone are answered.
    test::TempDir dir("respond-good");
    test::writeFile(dir.file("good.req"), GoodRequest);
    test::writeFile(dir.file("good.json"), GoodPrompt);
    const test::Outcome outcome = runProgram({"respond", "good.req", "good.json", "-o", "out"}, dir.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_NE(test::readFile(dir.file("out/good.rsp")).find("CIPHERTEXT = 0336763e966d92595a567cc9ce537f5e\r\n"),
              std::string::npos);
    EXPECT_NE(test::readFile(dir.file("out/good-response.json")).find("\"ct\": \"0336763E966D92595A567CC9CE537F5E\""),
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
    EXPECT_EQ(blocked.err, "Cannot rename file out/good.rsp: Is a directory\n");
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
    EXPECT_EQ(itself.err, "good.rsp: the answer would replace the file itself; choose another -o DIR\n");
    EXPECT_EQ(test::readFile(dir.file("good.rsp")), GoodRequest);
    EXPECT_FALSE(fs::exists(dir.file("other.rsp")));

    const test::Outcome epoch = runProgram({"cavp", "-o", "set"}, dir.path(), {"SOURCE_DATE_EPOCH=soon"});
    EXPECT_EQ(epoch.exitCode, 2) << epoch.describe();
    EXPECT_EQ(epoch.err, "SOURCE_DATE_EPOCH='soon' is not a count of seconds\n");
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
