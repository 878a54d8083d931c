// respond --cipher and test --rsp end to end: the real program answering
// requests with a plug-in in its child, and testing a plug-in against
// response files. The project's cipher as a plug-in must answer byte for
// byte as the program's own cipher does and pass the published files; the
// faulty plug-ins either answer differently or end the command with the exit
// code of a failure, leaving no answer of the file they failed on, and their
// first wrong record is named with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/published_vectors.h"
#include "tests/validation/known_answer_requests.h"
#include "tests/validation/program_run.h"

namespace rijndael {
namespace {

using test::runProgram;
using test::withCrLf;

std::string testPlugin(const std::string& name) {
    return std::string(RIJNDAEL_TEST_PLUGINS) + "/" + name + ".so";
}

// One Monte Carlo chain in each direction, the encryption one from the
// published CBC anchor (its COUNT = 99 is 7bed7671...).
const char* const CbcMonteCarloRequest =
    "# CAVS 11.1\n# Config info for aes_values\n# AESVS MCT test data for CBC\n"
    "# State : Encrypt and Decrypt\n# Key Length : 128\n# Generated on Thu Jan  1 00:00:00 1970\n\n"
    "[ENCRYPT]\n\nCOUNT = 0\nKEY = 8809e7dd3a959ee5d8dbb13f501f2274\nIV = e5c0bb535d7d54572ad06d170a0e58ae\n"
    "PLAINTEXT = 1fd4ee65603e6130cfc2a82ab3d56c24\n\n"
    "[DECRYPT]\n\nCOUNT = 0\nKEY = 8809e7dd3a959ee5d8dbb13f501f2274\nIV = e5c0bb535d7d54572ad06d170a0e58ae\n"
    "CIPHERTEXT = 1fd4ee65603e6130cfc2a82ab3d56c24\n\n";

// Multi-block tests of a 256-bit key, ECB with 128-bit and CBC with 256-bit blocks.
const char* const Prompt256 =
    R"([{"acvVersion": "1.0"}, {"vsId": 5, "algorithm": "ACVP-AES-CBC", "revision": "1.0", "testGroups": [)"
    R"({"tgId": 1, "testType": "AFT", "direction": "decrypt", "keyLen": 256, "tests": [{"tcId": 1, )"
    R"("key": "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F", )"
    R"("iv": "00112233445566778899AABBCCDDEEFF", "ct": "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0123456789ABCDEF"}]},)"
    R"({"tgId": 2, "testType": "AFT", "direction": "encrypt", "keyLen": 256, "blockLen": 256, "tests": [{"tcId": 2, )"
    R"("key": "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F", )"
    R"("iv": "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF", )"
    R"("pt": "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0123456789ABCDEF"}]}]}])";

// The requests above in `dir`, with the published ECB known-answer and
// multi-block files when they are installed; returns the arguments naming them.
std::vector<std::string> writeRequests(test::TempDir& dir, bool withPublished) {
    test::writeFile(dir.file("CBCMCT128.req"), withCrLf(CbcMonteCarloRequest));
    // The whole KeySbox request of 192-bit keys under 128-bit blocks.
    test::writeFile(dir.file("keysbox192.req"),
                    test::knownAnswerFile({ValidationTest::KeySbox, ChainingMode::Ecb, 192, 128}));
    test::writeFile(dir.file("wide-prompt.json"), Prompt256);
    std::vector<std::string> files = {"CBCMCT128.req", "keysbox192.req", "wide-prompt.json"};
    if (withPublished) {
        for (const std::string& path : test::publishedRspFiles()) {
            if (path.find("/ECB/") != std::string::npos) {
                files.push_back(path);
            }
        }
    }
    return files;
}

// The answers in `out`, none when the run did not make it.
std::map<std::string, std::string> answersIn(const std::string& out) {
    return std::filesystem::exists(out) ? test::filesIn(out) : std::map<std::string, std::string>{};
}

test::Outcome respond(const std::vector<std::string>& files, const std::string& out, const std::string& dir,
                      const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"respond", "-o", out};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(args, dir);
}

TEST(RespondCipher, TheProjectsCipherAsAPluginAnswersByteForByteAsTheProgram) {
    test::TempDir dir("respond-cipher-same");
    const std::vector<std::string> files = writeRequests(dir, true);
    const test::Outcome own = respond(files, "own", dir.path());
    ASSERT_EQ(own.exitCode, 0) << own.describe();
    const std::string plugin = std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/builtin_cipher.so";
    const test::Outcome viaPlugin = respond(files, "plugin", dir.path(), {"--cipher", plugin});
    ASSERT_EQ(viaPlugin.exitCode, 0) << viaPlugin.describe();
    EXPECT_EQ(viaPlugin.err, "");

    const std::map<std::string, std::string> expected = test::filesIn(dir.file("own"));
    const std::map<std::string, std::string> received = test::filesIn(dir.file("plugin"));
    EXPECT_EQ(expected.size(), files.size());
    ASSERT_EQ(received.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        ASSERT_EQ(received.count(name), 1u);
        EXPECT_TRUE(received.at(name) == bytes);
    }
    EXPECT_NE(received.at("CBCMCT128.rsp").find("COUNT = 99\r\nKEY = "), std::string::npos);
    EXPECT_NE(received.at("CBCMCT128.rsp").find("CIPHERTEXT = 7bed7671c8913aa1330f193761523e67\r\n"),
              std::string::npos);
}

struct FaultCase {
    const char* plugin;
    int exitCode;
    std::vector<std::string> answered;  // the answers written, each complete
    std::vector<std::string> differ;    // of those, the ones unlike the program's own
    const char* message;                // on standard error ("" for none)
};

TEST(RespondCipher, AFaultyPluginAnswersDifferentlyOrFails) {
    const FaultCase cases[] = {
        {"rijndael_sbox_entry_wrong",
         0,
         {"CBCMCT128.rsp", "keysbox192.rsp", "wide-response.json"},
         {"CBCMCT128.rsp", "keysbox192.rsp", "wide-response.json"},
         ""},
        // Answered in the order given: the answer before the crash stands.
        {"crash_for_192_bit_keys",
         1,
         {"CBCMCT128.rsp"},
         {},
         "crash_for_192_bit_keys.so: the plug-in's run crashed with SIGSEGV while answering keysbox192.req; "
         "that file's answer is not written\n"},
        {"exit_for_256_bit_keys", 1, {"CBCMCT128.rsp", "keysbox192.rsp"}, {}, "ended with exit status 3"},
        // The 256-bit blocks of the prompt: refused before anything is written.
        {"rijndael_blocks_128_only",
         1,
         {},
         {},
         "wide-prompt.json: " RIJNDAEL_TEST_PLUGINS
         "/rijndael_blocks_128_only.so does not declare the pair of a "
         "256-bit key and 256-bit blocks\n"},
        {"bad_no_pairs", 2, {}, {}, "bad_no_pairs.so declares no key/block pair\n"},
    };
    test::TempDir dir("respond-cipher-faults");
    const std::vector<std::string> files = writeRequests(dir, false);
    const test::Outcome own = respond(files, "own", dir.path());
    ASSERT_EQ(own.exitCode, 0) << own.describe();
    const std::map<std::string, std::string> expected = test::filesIn(dir.file("own"));
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.plugin);
        const std::string out = std::string("out-") + c.plugin;
        const test::Outcome outcome = respond(files, out, dir.path(), {"--cipher", testPlugin(c.plugin)});
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.describe();
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        const std::map<std::string, std::string> received = answersIn(dir.file(out));
        std::vector<std::string> names;
        for (const auto& [name, bytes] : received) {
            names.push_back(name);
            const bool differs = std::find(c.differ.begin(), c.differ.end(), name) != c.differ.end();
            EXPECT_EQ(bytes != expected.at(name), differs) << name;
        }
        EXPECT_EQ(names, c.answered);  // no temporary file left beside them
    }
}

test::Outcome testRsp(const std::string& plugin, const std::vector<std::string>& files,
                      const std::string& dir) {
    std::vector<std::string> args = {"test", plugin, "--rsp"};
    args.insert(args.end(), files.begin(), files.end());
    return runProgram(args, dir);
}

TEST(TestRsp, TheProjectsCipherPassesPublishedAndGeneratedFilesAndAFaultIsPlaced) {
    const std::string published = test::publishedAesDirectory();
    if (published.empty()) {
        GTEST_SKIP() << test::publishedAesMissing();
    }
    const std::string varTxt = published + "/ECB/ECBVarTxt128.rsp";
    const std::string mmt = published + "/CBC/CBCMMT256.rsp";
    test::TempDir dir("test-rsp");
    test::writeFile(dir.file("CBCMCT128.req"), withCrLf(CbcMonteCarloRequest));
    test::writeFile(dir.file("wide-b256.req"),
                    test::knownAnswerFile({ValidationTest::KeySbox, ChainingMode::Ecb, 128, 256}));
    ASSERT_EQ(respond({"CBCMCT128.req", "wide-b256.req"}, "own", dir.path()).exitCode, 0);

    const std::string builtin = std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/builtin_cipher.so";
    const test::Outcome passed =
        testRsp(builtin, {varTxt, mmt, "own/CBCMCT128.rsp", "own/wide-b256.rsp"}, dir.path());
    EXPECT_EQ(passed.exitCode, 0) << passed.describe();
    EXPECT_EQ(passed.out, varTxt + ": ok, 256 records\n" + mmt + ": ok, 20 records\n" +
                              "own/CBCMCT128.rsp: ok, 200 records\nown/wide-b256.rsp: ok, 42 records\n"
                              "4 files ok, 0 differ or failed, 0 not tested\n");

    const test::Outcome sbox = testRsp(testPlugin("rijndael_sbox_entry_wrong"), {varTxt}, dir.path());
    EXPECT_EQ(sbox.exitCode, 1) << sbox.describe();
    EXPECT_EQ(sbox.out, varTxt +
                            ":10: DIFFERS, [ENCRYPT] COUNT = 0\n"
                            "  KEY = 00000000000000000000000000000000\n"
                            "  PLAINTEXT = 80000000000000000000000000000000\n"
                            "  expected CIPHERTEXT = 3ad78e726c1ec02b7ebfe92b23d9ec34\n"
                            "  received CIPHERTEXT = 3a2d8e72491ec02b7ebfe9a623d92934\n"
                            "  records that differ: 144 of 256\n"
                            "0 files ok, 1 differ or failed, 0 not tested\n");

    // One result changed inside the chain: the plug-in's chain, followed from
    // COUNT = 0, meets it at its own record and nowhere else.
    std::string doctored = test::readFile(dir.file("own/CBCMCT128.rsp"));
    const std::size_t fifth = doctored.find("COUNT = 5\r\n");
    ASSERT_NE(fifth, std::string::npos);
    const std::size_t result = doctored.find("CIPHERTEXT = ", fifth) + 13;
    doctored[result] = doctored[result] == '0' ? '1' : '0';
    test::writeFile(dir.file("doctored.rsp"), doctored);
    const test::Outcome inside = testRsp(builtin, {"doctored.rsp"}, dir.path());
    EXPECT_EQ(inside.exitCode, 1) << inside.describe();
    EXPECT_NE(inside.out.find("doctored.rsp:40: DIFFERS, [ENCRYPT] COUNT = 5\n"), std::string::npos)
        << inside.out;
    EXPECT_NE(inside.out.find("  records that differ: 1 of 200\n"), std::string::npos) << inside.out;

    // A fault of CBC decryption shows in the chain's first decryption record.
    const test::Outcome chain =
        testRsp(testPlugin("cbc_decryption_chains_the_wrong_block"), {"own/CBCMCT128.rsp"}, dir.path());
    EXPECT_EQ(chain.exitCode, 1) << chain.describe();
    EXPECT_NE(chain.out.find("own/CBCMCT128.rsp:612: DIFFERS, [DECRYPT] COUNT = 0\n"), std::string::npos)
        << chain.out;

    const test::Outcome crash =
        testRsp(testPlugin("crash_for_192_bit_keys"), {mmt, "own/CBCMCT128.rsp"}, dir.path());
    EXPECT_EQ(crash.exitCode, 0) << crash.describe();
    const test::Outcome crashed =
        testRsp(testPlugin("crash_for_192_bit_keys"), {published + "/ECB/ECBGFSbox192.rsp"}, dir.path());
    EXPECT_EQ(crashed.exitCode, 1) << crashed.describe();
    EXPECT_NE(crashed.out.find("ECBGFSbox192.rsp: FAILED: the plug-in's run crashed with SIGSEGV\n"),
              std::string::npos);

    // A known-answer file that is not its test's records is refused before
    // any child answers it, as respond refuses it.
    const std::string whole = test::readFile(dir.file("own/wide-b256.rsp"));
    test::writeFile(dir.file("cut.rsp"), whole.substr(0, whole.find("[DECRYPT]")));
    const test::Outcome cut = testRsp(builtin, {"cut.rsp"}, dir.path());
    EXPECT_EQ(cut.exitCode, 2) << cut.describe();
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err,
              "rijndael-vectors test: cut.rsp: no [DECRYPT] section, which every KeySbox file has\n");

    const test::Outcome narrow =
        testRsp(testPlugin("rijndael_blocks_128_only"), {"own/wide-b256.rsp"}, dir.path());
    EXPECT_EQ(narrow.exitCode, 2) << narrow.describe();
    EXPECT_EQ(narrow.out,
              "own/wide-b256.rsp: not tested: the plug-in does not declare 128-bit keys with 256-bit blocks\n"
              "0 files ok, 0 differ or failed, 1 not tested\n");
}

}  // namespace
}  // namespace rijndael
