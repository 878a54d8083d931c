// However many Monte Carlo sections are computed at once, one thread writes
// the reports and the console in order: the files are byte for byte those of
// the default run, and the console differs only in the elapsed times. A report
// that cannot be created among the Monte Carlo files ends the run
// as it does with one job, although later sections were being computed ahead.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;

test::Outcome runWithJobs(const fs::path& directory, const std::string& jobs) {
    fs::create_directories(directory);
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"--builtin-tables", "-j", jobs};
    launch.workingDirectory = directory.string();
    launch.timeout = std::chrono::minutes(10);
    return test::run(launch);
}

TEST(Jobs, OneAndThreeJobsWriteTheReportsAndConsoleOfTheDefaultRun) {
    const fs::path fullRun = RIJNDAEL_FULL_RUN_DIR;
    const test::TempDir temp("rijndael-jobs");
    ASSERT_FALSE(temp.path().empty());
    const test::Outcome oneJob = runWithJobs(temp.path(), "1");
    const fs::path threeJobs = RIJNDAEL_THREE_JOBS_RUN_DIR;

    const std::string expectedConsole =
        test::withoutElapsedTimes(test::readFile((fullRun / "console.txt").string()));
    ASSERT_TRUE(oneJob.exited && oneJob.exitCode == 0) << oneJob.describe();
    EXPECT_EQ(test::withoutElapsedTimes(oneJob.out), expectedConsole) << "-j 1";
    EXPECT_EQ(test::withoutElapsedTimes(test::readFile((threeJobs / "console.txt").string())),
              expectedConsole)
        << "-j 3";
    for (const std::string& name : test::ReportNames) {
        SCOPED_TRACE(name);
        const std::string expected = test::readFile((fullRun / name).string());
        EXPECT_TRUE(test::readFile((fs::path(temp.path()) / name).string()) == expected) << "-j 1";
        EXPECT_TRUE(test::readFile((threeJobs / name).string()) == expected) << "-j 3";
    }
}

struct BlockedRun {
    fs::path directory;
    test::Outcome outcome;
};

BlockedRun runWithBlockedReport(const fs::path& directory, const std::string& jobs) {
    // A directory where ecb_e_m.txt, the first Monte Carlo file, should go
    // cannot be opened as a report; with more than one job every section is
    // then being computed.
    fs::create_directories(directory / "ecb_e_m.txt");
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"--builtin-tables", "--no-wait", "-j", jobs, "-o", directory.string()};
    launch.timeout = std::chrono::minutes(5);
    return {directory, test::run(launch)};
}

TEST(Jobs, AReportThatCannotBeCreatedEndsTheRunAsWithOneJob) {
    const test::TempDir temp("rijndael-jobs-failure");
    ASSERT_FALSE(temp.path().empty());
    auto one = std::async(std::launch::async, runWithBlockedReport, fs::path(temp.file("j1")), "1");
    auto four = std::async(std::launch::async, runWithBlockedReport, fs::path(temp.file("j4")), "4");
    const BlockedRun runs[] = {one.get(), four.get()};

    for (const BlockedRun& run : runs) {
        SCOPED_TRACE(run.directory.filename().string());
        ASSERT_TRUE(run.outcome.exited) << run.outcome.describe();
        EXPECT_EQ(run.outcome.exitCode, 1);
        const std::string tail = "Cannot create report file ecb_e_m.txt: Is a directory\r\n";
        ASSERT_GE(run.outcome.out.size(), tail.size());
        EXPECT_EQ(run.outcome.out.substr(run.outcome.out.size() - tail.size()), tail);
        const fs::path fullRun = RIJNDAEL_FULL_RUN_DIR;
        for (const char* name : {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(test::readFile((run.directory / name).string()) ==
                        test::readFile((fullRun / name).string()));
        }
        for (const char* name : {"ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"}) {
            EXPECT_FALSE(fs::exists(run.directory / name)) << name;
        }
    }
    EXPECT_EQ(test::withoutElapsedTimes(runs[1].outcome.out), test::withoutElapsedTimes(runs[0].outcome.out));
}

// The first CBC section of a 256-bit set fails at once (every CBC encryption
// under a 128-bit key is refused by the stand-in cipher, which is Rijndael for
// the self-test's 128-bit blocks and a plain XOR for the report set's, so the
// sections before it take no time). With four jobs the later sections are
// computed ahead and then thrown away: files and console are those of one job.
TEST(Jobs, AFailingMonteCarloSectionEndsTheRunAsWithOneJob) {
    const test::TempDir temp("rijndael-jobs-stand-in");
    ASSERT_FALSE(temp.path().empty());
    const auto runStandIn = [&](const std::string& jobs) {
        test::Launch launch;
        launch.program = RIJNDAEL_STAND_IN_PROGRAM;
        launch.args = {"--builtin-tables", "--no-wait", "-b", "256", "-j", jobs, "-o", temp.file("j" + jobs)};
        launch.setEnvironment = {"RIJNDAEL_STAND_IN=xor-wide blockEncrypt/key=128/cbc:return=-5"};
        launch.timeout = std::chrono::minutes(5);
        return test::run(launch);
    };
    auto oneJob = std::async(std::launch::async, runStandIn, "1");
    auto fourJobs = std::async(std::launch::async, runStandIn, "4");
    const test::Outcome one = oneJob.get();
    const test::Outcome four = fourJobs.get();

    ASSERT_TRUE(one.exited && one.exitCode == 1) << one.describe();
    const std::string tail = "Executing CBC MCT (ENCRYPT, key 128): .blockEncrypt error -5\r\n";
    ASSERT_GE(one.out.size(), tail.size());
    EXPECT_EQ(one.out.substr(one.out.size() - tail.size()), tail);
    ASSERT_TRUE(four.exited && four.exitCode == 1) << four.describe();
    EXPECT_EQ(test::withoutElapsedTimes(four.out), test::withoutElapsedTimes(one.out));
    for (const std::string& name : test::ReportNames) {
        SCOPED_TRACE(name);
        const fs::path oneFile = fs::path(temp.file("j1")) / name;
        const fs::path fourFile = fs::path(temp.file("j4")) / name;
        ASSERT_EQ(fs::exists(fourFile), fs::exists(oneFile));
        if (fs::exists(oneFile)) {
            EXPECT_TRUE(test::readFile(fourFile.string()) == test::readFile(oneFile.string()));
        }
    }
    EXPECT_TRUE(fs::exists(fs::path(temp.file("j1")) / "cbc_e_m.txt"));
    EXPECT_FALSE(fs::exists(fs::path(temp.file("j1")) / "cbc_d_m.txt"));
}

}  // namespace
}  // namespace rijndael
