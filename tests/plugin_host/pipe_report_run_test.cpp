// `rijndael-vectors --exec PROGRAM` end to end: the project's cipher behind
// the C pipe peer (examples/pipe/plugin_peer.c) writes the eight reports of
// 128-bit blocks byte for byte as the program's own cipher writes them in the
// one whole run. The Monte Carlo records run in the peer, one round trip each,
// so the run costs about what the program's own does on one core.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

TEST(PipeReportRun, TheProjectsCipherBehindThePipeWritesTheProgramsOwnReports) {
    test::TempDir dir;
    test::Launch launch{RIJNDAEL_PROGRAM,
                        {"--builtin-tables", "--no-wait", "--exec", RIJNDAEL_PLUGIN_PEER, "--exec-arg",
                         RIJNDAEL_BUILTIN_PLUGIN}};
    launch.workingDirectory = dir.path();
    launch.timeout = 300s;
    const test::Outcome outcome = test::run(launch);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    ASSERT_EQ(outcome.exitCode, 0) << outcome.describe() << outcome.out << outcome.err;
    EXPECT_EQ(outcome.err, "");
    for (const char* name : {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt", "ecb_e_m.txt",
                             "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"}) {
        const std::string own = test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name);
        ASSERT_FALSE(own.empty()) << name;
        EXPECT_TRUE(test::readFile(dir.file(name)) == own) << name << " differs from the program's own";
    }
}

}  // namespace
}  // namespace rijndael
