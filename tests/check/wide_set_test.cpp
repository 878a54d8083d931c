// `rijndael-vectors check` over the program's own 256-bit-block set: the block
// length comes from the digits of the block lines, and every value holds.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/launcher.h"

namespace rijndael {
namespace {

TEST(CheckWideSet, TheProgramsOwn256BitReportsHoldEveryValue) {
    const std::string dir = RIJNDAEL_BLOCK256_RUN_DIR;
    std::string expected;
    for (const char* name : {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt", "ecb_e_m.txt", "ecb_d_m.txt",
                             "cbc_e_m.txt", "cbc_d_m.txt"}) {
        expected += dir + "/" + name + ": ok\n";
    }
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"check", "--strict", dir};
    const test::Outcome outcome = test::run(launch);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace rijndael
