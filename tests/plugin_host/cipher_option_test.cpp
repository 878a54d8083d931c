// `rijndael-vectors --cipher PLUGIN` end to end: the reports a plug-in's
// cipher writes are those of the program's own where it computes the same,
// and each way such a run fails is a failure row of its own.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

std::string testPlugin(const std::string& name) {
    return std::string(RIJNDAEL_TEST_PLUGINS) + "/" + name + ".so";
}
std::string example(const std::string& name) {
    return std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/" + name + ".so";
}

test::Outcome run(const std::string& directory, std::vector<std::string> args) {
    test::Launch launch{RIJNDAEL_PROGRAM, std::move(args)};
    launch.workingDirectory = directory;
    launch.timeout = 300s;
    return test::run(launch);
}

// The libcrypto example, a block function without round states, writes the
// seven other files of the program's own cipher byte for byte and ends with
// 0, saying why there is no ecb_iv.txt; one left by an earlier run is
// removed, with its JSON document.
TEST(CipherOption, APlugInWithoutRoundStatesWritesTheSevenOtherFiles) {
    test::TempDir dir;
    test::writeFile(dir.file("ecb_iv.txt"), "an earlier run's\r\n");
    test::writeFile(dir.file("ecb_iv.json"), "{}\n");
    const test::Outcome outcome =
        run(dir.path(), {"--cipher", example("aes_block_function"), "--builtin-tables", "--no-wait", "-q"});
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "rijndael-vectors: ecb_iv.txt is not written: the cipher " +
                               example("aes_block_function") + " gives no round states\n");
    for (const char* name : {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_e_m.txt", "ecb_d_m.txt",
                             "cbc_e_m.txt", "cbc_d_m.txt"}) {
        EXPECT_EQ(test::readFile(dir.file(name)),
                  test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name))
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ecb_iv.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ecb_iv.json")));
}

TEST(CipherOption, EachFailureEndsTheRunWithAMessage) {
    struct Case {
        std::string plugin;
        std::vector<std::string> args;
        int exitCode;
        std::string text;                // on standard output, or standard error for exit code 2
        std::vector<std::string> files;  // the reports left
    };
    const Case cases[] = {
        {testPlugin("rijndael_blocks_128_only"),
         {"-b", "192"},
         1,
         " does not support 128-bit keys with 192-bit blocks\r\n* hit <enter> to exit...",
         {"ecb_vk.txt"}},
        // The plug-in's known answers are checked in the child before any
        // report: this one crashes on the 192-bit key there.
        {testPlugin("crash_for_192_bit_keys"), {}, 1, "The plug-in's run crashed with SIGSEGV\r\n", {}},
        {testPlugin("bad_no_pairs"), {}, 2, " declares no key/block pair\n", {}},
        // A write past an output, first made in the child's known answers.
        {testPlugin("writes_past_its_output"),
         {"--no-wait"},
         1,
         "The plug-in's cipher wrote past the 16 bytes of its output (the whole blocks of the input) in "
         "blockEncrypt\r\n",
         {}},
        // A hang, here in the known answers of the plug-in's decryption.
        {testPlugin("hang_when_decrypting"),
         {"--timeout", "1", "--no-wait"},
         1,
         "The plug-in's run ran past the time limit of 1 second of processor time\r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        test::TempDir dir;
        std::vector<std::string> args{"--cipher", c.plugin, "--builtin-tables"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::Outcome outcome = run(dir.path(), args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        const std::string& text = c.exitCode == 2 ? outcome.err : outcome.out;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        for (const char* name : {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt", "ecb_e_m.txt"}) {
            const bool left = std::find(c.files.begin(), c.files.end(), name) != c.files.end();
            EXPECT_EQ(std::filesystem::exists(dir.file(name)), left) << name;
        }
    }
}

// A plug-in that fails the start-up known answers is warned of and the run
// goes on; its result codes are then real, and end the run where the
// program's own checks look at them.
TEST(CipherOption, APlugInThatFailsTheKnownAnswersIsWarnedOfAndItsResultCodesAreReal) {
    test::TempDir dir;
    const test::Outcome outcome = run(dir.path(), {"--cipher", testPlugin("bytes_not_bits_for_192_bit_keys"),
                                                   "--builtin-tables", "--no-wait"});
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err,
              "rijndael-vectors: warning: the cipher fails the known answers: FIPS-197 C.2 (AES-192): "
              "blockEncrypt returned 16\n");
    EXPECT_NE(outcome.out.find("Executing Variable-Key KAT (key 192): blockEncrypt error 16\r\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("ecb_vk.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ecb_vt.txt")));
}

}  // namespace
}  // namespace rijndael
