// `rijndael-vectors check` as a user runs it: over the program's own reports
// of the whole run (nothing to report), and over a doctored copy in a fresh
// directory, named as the shell names files there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"
#include "tests/support/report_lines.h"

namespace rijndael {
namespace {

const char* const ReportNames[] = {"ecb_vk.txt",  "ecb_vt.txt",  "ecb_tbl.txt", "ecb_iv.txt",
                                   "ecb_e_m.txt", "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"};

// The note on a directory that holds ecb_vk.txt alone.
const std::string OthersMissing =
    "7 of the eight reports are not there: ecb_vt.txt, ecb_tbl.txt, ecb_iv.txt, ecb_e_m.txt, ecb_d_m.txt, "
    "cbc_e_m.txt, cbc_d_m.txt";

test::Launch checkLaunch(const std::vector<std::string>& args, const std::string& directory = {}) {
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"check"};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.workingDirectory = directory;
    // A check that waits for a FIFO's writer fails at the launcher's timeout
    // instead of hanging; a shorter one fails whole-set checks on a slow build.
    return launch;
}

test::Outcome runCheck(const std::vector<std::string>& args, const std::string& directory = {}) {
    return test::run(checkLaunch(args, directory));
}

std::string fullRunReport(const std::string& name) {
    return test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name);
}

TEST(CheckProgram, TheProgramsOwnReportsHoldEveryValue) {
    // Strict: not even a layout note.
    const std::string dir = RIJNDAEL_FULL_RUN_DIR;
    std::string expected = dir + ": found 8 text reports\n";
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
    test::ReportLines report(test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/ecb_vk.txt"));
    std::string lines;
    for (long i = 1; i <= 3; ++i) {
        const std::size_t line = report.find(128, i, "CT");
        const std::string was = report.value(line);
        const std::string now = report.changeLastDigit(line);
        lines += "ecb_vk.txt:" + std::to_string(line + 1) + ": KEYSIZE=128 I=" + std::to_string(i) +
                 ": CT is " + now + ", expected " + was + "\n";
    }
    test::writeFile(dir.file("ecb_vk.txt"), report.text());

    const test::Outcome all = runCheck({"."}, dir.path());
    EXPECT_EQ(all.exitCode, 1) << all.describe();
    EXPECT_EQ(all.out, ".: found 1 text report\n.: note: " + OthersMissing + "\n" + lines +
                           "ecb_vk.txt: 3 findings\n");
    EXPECT_EQ(all.err, "");

    const test::Outcome one = runCheck({"--max-findings", "1", "ecb_vk.txt"}, dir.path());
    EXPECT_EQ(one.exitCode, 1) << one.describe();
    EXPECT_EQ(one.out, lines.substr(0, lines.find('\n') + 1) +
                           "ecb_vk.txt: 2 more findings\necb_vk.txt: 3 findings\n");
}

// What a PATH stands for, in a fresh directory that `setUp` fills: a
// directory its regular files under the report names, each other entry
// there named on standard error (and never opened: a FIFO would wait for a
// writer), the reports that are not there named in a note; a file named on
// the command line is read whatever it is.
struct PathCase {
    std::string what;
    std::function<void(const test::TempDir& dir)> setUp;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exitCode;
    std::string input{};  // standard input through a pipe, when not empty
};

void runPathCases(const std::vector<PathCase>& cases) {
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("check-paths");
        ASSERT_FALSE(dir.path().empty());
        c.setUp(dir);
        test::Launch launch = checkLaunch(c.args, dir.path());
        if (!c.input.empty()) {
            launch.input = test::StandardInput::Pipe;
            launch.inputText = c.input;
        }
        const test::Outcome outcome = test::run(launch);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.describe();
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, test::subcommandLines("check", c.err));
    }
}

TEST(CheckProgram, WhatAPathStandsFor) {
    const auto nothing = [](const test::TempDir&) {};
    const auto vkAlone = [](const test::TempDir& dir) {
        test::writeFile(dir.file("ecb_vk.txt"), fullRunReport("ecb_vk.txt"));
    };
    const std::string sixMissing =
        "6 of the eight reports are not there: ecb_tbl.txt, ecb_iv.txt, ecb_e_m.txt, ecb_d_m.txt, cbc_e_m.txt, "
        "cbc_d_m.txt";
    // The formats a directory holds, counted by the files that are read.
    const std::string OneText = ".: found 1 text report\n";
    runPathCases({
        {"a path that does not exist",
         nothing,
         {"missing.txt"},
         "",
         "missing.txt: cannot read: No such file or directory\n",
         2},
        {"a directory without any report",
         nothing,
         {"."},
         "",
         ".: a directory that holds no report file (ecb_vk.txt, ecb_vt.txt, ecb_tbl.txt, ecb_iv.txt, ecb_e_m.txt, "
         "ecb_d_m.txt, cbc_e_m.txt, cbc_d_m.txt)\n",
         2},
        {"one report, the others missing",
         vkAlone,
         {"."},
         OneText + ".: note: " + OthersMissing + "\necb_vk.txt: ok\n",
         "",
         0},
        {"one report, the others missing, strict",
         vkAlone,
         {"--strict", "."},
         OneText + ".: " + OthersMissing + "\necb_vk.txt: ok\n",
         "",
         1},
        {"a FIFO in place of a report",
         [&](const test::TempDir& dir) {
             vkAlone(dir);
             ASSERT_EQ(::mkfifo(dir.file("ecb_vt.txt").c_str(), 0600), 0);
         },
         {"-q", "."},
         OneText + ".: note: " + sixMissing + "\necb_vk.txt: ok\n",
         "ecb_vt.txt: a FIFO, not a regular file: not read\n",
         2},
        {"a dangling symbolic link in place of a report",
         [&](const test::TempDir& dir) {
             vkAlone(dir);
             ASSERT_EQ(::symlink("gone/ecb_vt.txt", dir.file("ecb_vt.txt").c_str()), 0);
         },
         {"."},
         OneText + ".: note: " + sixMissing + "\necb_vk.txt: ok\n",
         "ecb_vt.txt: a symbolic link to a file that does not exist\n",
         2},
        {"a directory in place of a report's document",
         [&](const test::TempDir& dir) {
             vkAlone(dir);
             ASSERT_EQ(::mkdir(dir.file("ecb_vk.json").c_str(), 0700), 0);
         },
         {"."},
         OneText + ".: note: " + OthersMissing + "\necb_vk.txt: ok\n",
         "ecb_vk.json: a directory, not a regular file: not read\n",
         2},
        // As `check <(zcat ecb_vk.txt.gz)` reads it.
        {"a pipe named on the command line",
         nothing,
         {"/dev/stdin"},
         "/dev/stdin: ok (checked as ecb_vk.txt)\n",
         "",
         0,
         fullRunReport("ecb_vk.txt")},
    });
}

// Without search permission a directory's entries cannot even be looked at:
// the message says so, not that the directory holds no report.
TEST(CheckProgram, ADirectoryThatCannotBeSearched) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root searches any directory";
    }
    std::vector<PathCase> cases;
    for (const mode_t mode : {0000, 0600}) {
        cases.push_back({"mode " + std::to_string(mode),
                         [mode](const test::TempDir& dir) {
                             ASSERT_EQ(::mkdir(dir.file("set").c_str(), 0700), 0);
                             test::writeFile(dir.file("set/ecb_vk.txt"), fullRunReport("ecb_vk.txt"));
                             ASSERT_EQ(::chmod(dir.file("set").c_str(), mode), 0);
                         },
                         {"set"},
                         "",
                         "set: cannot search the directory: Permission denied\n",
                         2});
    }
    runPathCases(cases);  // TempDir opens "set" up again to remove it
}

// Standard output is the check's result: when it cannot be written the
// check fails, whatever the files hold.
TEST(CheckProgram, ResultsThatCannotBeWritten) {
    test::TempDir dir("check-program");
    ASSERT_FALSE(dir.path().empty());
    test::writeFile(dir.file("ecb_vk.txt"), fullRunReport("ecb_vk.txt"));
    test::Launch launch = checkLaunch({"ecb_vk.txt"}, dir.path());
    launch.output = test::StandardOutput::Full;
    const test::Outcome outcome = test::run(launch);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(
        outcome.err,
        "rijndael-vectors check: cannot write the results on standard output: No space left on device\n");
}

}  // namespace
}  // namespace rijndael
