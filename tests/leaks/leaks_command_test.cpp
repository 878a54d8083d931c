// `rijndael-vectors leaks` end to end in every build: the timing method on
// the AES with an early exit on a zero key byte (its all-zero key is the
// timing method's fixed class, and takes a fraction of the time: a
// difference no loaded machine hides), the fallback to timing where valgrind
// cannot be found, a child that crashes, and usage errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

std::string leakPlugin(const std::string& name) {
    return std::string(RIJNDAEL_LEAK_PLUGINS) + "/" + name + ".so";
}

test::Outcome leaks(std::vector<std::string> args, std::vector<std::string> environment = {}) {
    args.insert(args.begin(), "leaks");
    test::Launch launch{RIJNDAEL_PROGRAM, args};
    launch.setEnvironment = std::move(environment);
    launch.timeout = 300s;
    return test::run(launch);
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TimingMethod, FindsTheEarlyExitAndStopsEarly) {
    const test::Outcome outcome = leaks({"--timing", "--seed", "5", "--measurements", "200000", "-k", "128",
                                         leakPlugin("leaks_early_exit_on_zero_key_byte")});
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(holds(outcome.out, "timing method: 200,000 measurements per pair and direction, seed 5\n"));
    EXPECT_TRUE(holds(outcome.out, "128-bit key, 128-bit blocks, encryption: LEAKS\n  timing: largest |t| "));
    EXPECT_TRUE(holds(outcome.out, ", stopped early; its means: all-zero key ")) << outcome.out;
    EXPECT_TRUE(holds(outcome.out,
                      ": the time depends on the key\n128-bit key, 128-bit blocks, decryption: LEAKS\n"));
    EXPECT_TRUE(holds(outcome.out, "what timing sees: "));
    EXPECT_TRUE(holds(outcome.out, "result: LEAKS in 2 of 2 pair directions\n"));
    EXPECT_FALSE(holds(outcome.out, "memcheck"));
}

TEST(TimingMethod, StandsInWhereValgrindCannotBeFound) {
    const test::Outcome outcome =
        leaks({"--measurements", "20000", "-k", "128", leakPlugin("leaks_early_exit_on_zero_key_byte")},
              {"PATH=/nonexistent"});
    EXPECT_EQ(outcome.exitCode, 1);
    // "valgrind is not installed", or in a build without memcheck's header
    // or with a sanitizer, "the deterministic method is not built".
    EXPECT_EQ(outcome.err.rfind("rijndael-vectors leaks: ", 0), 0u) << outcome.err;
    EXPECT_TRUE(holds(outcome.err, ": the timing method instead\n")) << outcome.err;
    EXPECT_TRUE(holds(outcome.out, "encryption: LEAKS\n  timing: "));
}

// A child that crashes, or a plug-in that does not process a valid block, is
// a search that did not finish: a failure, never "no leak found".
TEST(TimingMethod, SearchesThatCannotFinish) {
    struct Case {
        const char* plugin;
        std::string line;
        std::string result;
    };
    const Case cases[] = {
        {"crash_for_192_bit_keys",
         "192-bit key, 128-bit blocks, encryption: FAILED\n"
         "  timing: the measurements did not finish: the plug-in's child crashed with SIGSEGV\n",
         "result: FAILED, 2 of 2 pair directions not searched to the end\n"},
        {"bytes_not_bits_for_192_bit_keys",
         "192-bit key, 128-bit blocks, encryption: FAILED\n"
         "  timing: the measurements did not finish: the plug-in refused the calls: a block operation returned "
         "16\n",
         // Its decryption is the project's cipher: the timing method may or may not see it.
         " not searched to the end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin);
        const test::Outcome outcome = leaks({"--timing", "--measurements", "10000", "-k", "192", "-b", "128",
                                             std::string(RIJNDAEL_TEST_PLUGINS) + "/" + c.plugin + ".so"});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_TRUE(holds(outcome.out, c.line)) << outcome.out;
        EXPECT_TRUE(holds(outcome.out, c.result)) << outcome.out;
    }
}

// A program behind a pipe times itself (the protocol's timing request):
// encryption only, and only where it declares the capability.
TEST(TimingMethod, AProgramBehindAPipeTimesItself) {
    const std::string peer = std::string(RIJNDAEL_PEERS) + "/rijndael_peer.py";
    const test::Outcome timed = leaks({"--exec", RIJNDAEL_PYTHON, "--exec-arg", peer, "-k", "128", "-b",
                                       "128", "--measurements", "10000", "--seed", "3"});
    EXPECT_TRUE(timed.exitCode == 0 || timed.exitCode == 1) << timed.err;
    EXPECT_TRUE(holds(timed.out, "program: " + std::string(RIJNDAEL_PYTHON) + " " + peer +
                                     " (rijndael.py, the tests' Python Rijndael, program behind a pipe)\n"))
        << timed.out;
    EXPECT_TRUE(holds(timed.out, "128-bit key, 128-bit blocks, encryption: "));
    EXPECT_TRUE(holds(timed.out, " measurements; its means: all-zero key ")) << timed.out;
    EXPECT_TRUE(holds(timed.out, " ns: "));
    EXPECT_FALSE(holds(timed.out, "decryption"));
    EXPECT_TRUE(holds(timed.out, "(measured by the program itself with its own clock)"));

    const test::Outcome untimed =
        leaks({"--exec", RIJNDAEL_PYTHON, "--exec-arg", peer, "--exec-arg", "block-by-block", "-k", "128",
               "-b", "128", "--measurements", "10000"});
    EXPECT_EQ(untimed.exitCode, 2);
    EXPECT_EQ(untimed.err,
              "rijndael-vectors leaks: " + std::string(RIJNDAEL_PYTHON) + " " + peer +
                  " block-by-block cannot be searched: the program does not declare the capability "
                  "timing\n");
    EXPECT_EQ(untimed.out, "");
}

TEST(LeaksCommand, UsageAndPlugInsThatCannotBeSearched) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{}, "rijndael-vectors: PLUGIN or --exec is required (see 'rijndael-vectors leaks --help')\n"},
        {{"--timing", "--all", "x.so"},
         "rijndael-vectors: --timing excludes --all (see 'rijndael-vectors leaks --help')\n"},
        {{"--measurements", "99", "x.so"}, "--measurements"},
        {{"--seed", "-1", "x.so"}, "--seed"},
        {{"--all", "--exec", "peer"},
         "rijndael-vectors: --all needs a plug-in: a program behind a pipe has the timing method only (see "
         "'rijndael-vectors leaks --help')\n"},
        {{"--exec", "peer", "x.so"}, "rijndael-vectors: "},
        {{"missing.so"}, "rijndael-vectors leaks: ./missing.so "},
        {{"-b", "192", std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/aes_block_function.so"},
         "rijndael-vectors leaks: " + std::string(RIJNDAEL_EXAMPLE_PLUGINS) +
             "/aes_block_function.so declares none of the pairs chosen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no plug-in" : c.args.front());
        const test::Outcome outcome = leaks(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_TRUE(holds(outcome.err, c.err)) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
}  // namespace rijndael
