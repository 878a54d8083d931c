// `rijndael-vectors check` as a user runs it: over the program's own reports
// of the whole run (nothing to report), and over a doctored copy in a fresh
// directory, named as the shell names files there.
#include <gtest/gtest.h>

#include <string>

#include "tests/check/doctored_report.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

const char* const ReportNames[] = {"ecb_vk.txt",  "ecb_vt.txt",  "ecb_tbl.txt", "ecb_iv.txt",
                                   "ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"};

test::Outcome runCheck(const std::vector<std::string>& args, const std::string& directory = {}) {
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"check"};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.workingDirectory = directory;
    return test::run(launch);
}

TEST(CheckProgram, TheProgramsOwnReportsHoldEveryValue) {
    // Strict: not even a layout note.
    const std::string dir = RIJNDAEL_FULL_RUN_DIR;
    std::string expected;
    for (const char* name : ReportNames) {
        expected += dir + "/" + name + ": ok\n";
    }
    const test::Outcome outcome = runCheck({"--strict", dir});
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
}

TEST(CheckProgram, FindingsInTheCurrentDirectoryAndTheirLimit) {
    test::TempDir dir("check-program");
    ASSERT_FALSE(dir.path().empty());
    test::DoctoredReport report(test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/ecb_vk.txt"));
    std::string lines;
    for (long i = 1; i <= 3; ++i) {
        const std::size_t line = report.find(128, i, "CT");
        const std::string was = report.value(line);
        const std::string now = report.changeLastDigit(line);
        lines += "ecb_vk.txt:" + std::to_string(line + 1) + ": KEYSIZE=128 I=" + std::to_string(i) + ": CT is " +
                 now + ", expected " + was + "\n";
    }
    test::writeFile(dir.file("ecb_vk.txt"), report.text());

    const test::Outcome all = runCheck({"."}, dir.path());
    EXPECT_EQ(all.exitCode, 1) << all.describe();
    EXPECT_EQ(all.out, lines + "ecb_vk.txt: 3 findings\n");
    EXPECT_EQ(all.err, "");

    const test::Outcome one = runCheck({"--max-findings", "1", "ecb_vk.txt"}, dir.path());
    EXPECT_EQ(one.exitCode, 1) << one.describe();
    EXPECT_EQ(one.out, lines.substr(0, lines.find('\n') + 1) + "ecb_vk.txt: 2 more findings\necb_vk.txt: 3 findings\n");
}

TEST(CheckProgram, PathsThatHoldNoReport) {
    test::TempDir dir("check-program");
    ASSERT_FALSE(dir.path().empty());
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"missing.txt"}, "missing.txt: No such file or directory\n"},
        {{"."},
         ".: a directory that holds no report file (ecb_vk.txt, ecb_vt.txt, ecb_tbl.txt, ecb_iv.txt, ecb_e_m.txt, "
         "ecb_d_m.txt, cbc_e_m.txt, cbc_d_m.txt)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const test::Outcome outcome = runCheck(c.args, dir.path());
        EXPECT_EQ(outcome.exitCode, 2) << outcome.describe();
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.err);
    }
}

}  // namespace
}  // namespace rijndael
