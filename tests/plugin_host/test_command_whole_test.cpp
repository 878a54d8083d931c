// The one whole `rijndael-vectors test`: the project's cipher as a plug-in,
// every section of the nine pairs (labelled full_run, as the whole runs are).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

// Launches the program once on a plug-in's shared object, then checks how it ended, the text it
// printed and the JSON report it wrote to a temporary directory. The helpers turn a bare plug-in
// name into a path and put the subcommand ahead of the arguments.
std::string example(const std::string& name) {
    return std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/" + name + ".so";
}

test::Outcome testCommand(std::vector<std::string> args, const std::string& directory = {}) {
    args.insert(args.begin(), "test");
    test::Launch launch{RIJNDAEL_PROGRAM, args};
    launch.workingDirectory = directory;
    launch.timeout = 300s;
    return test::run(launch);
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TestCommand, TheProjectsCipherAsAPlugInPassesEverySectionOfTheNinePairs) {
    test::TempDir dir;
    const test::Outcome outcome =
        testCommand({example("builtin_cipher"), "-j", "4", "--json", dir.file("results.json")});
    // An ASSERT, not an EXPECT: without a normal exit the exit code and the results file would
    // mean nothing, so the test ends here.
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
    EXPECT_TRUE(holds(outcome.out, "72 of 72 sections ok\n")) << outcome.out;
    EXPECT_TRUE(holds(outcome.out, "cbc_d_m.txt (256-bit blocks), 256-bit key: ok, 400 records\n"));
    EXPECT_FALSE(holds(outcome.out, "not tested"));
    const std::string json = test::readFile(dir.file("results.json"));
    EXPECT_TRUE(holds(json, "\"passed\": true"));
    // The JSON must agree with the printed text: nothing was left untested.
    EXPECT_TRUE(holds(json, "\"notTested\": []"));
}

}  // namespace
}  // namespace rijndael
