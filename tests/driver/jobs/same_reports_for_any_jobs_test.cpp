// However many Monte Carlo sections are computed at once, one thread writes
// the reports and the console in order: the files are byte for byte those of
// the default run, and the console differs only in the elapsed times.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;

std::string withoutTimes(const std::string& console) {
    static const std::regex elapsed(R"( done \([^)]*\)\.)");
    return std::regex_replace(console, elapsed, " done (time).");
}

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
    const fs::path base = temp.path();
    const std::vector<std::string> jobCounts = {"1", "3"};
    std::vector<std::future<test::Outcome>> runs;
    for (const std::string& jobs : jobCounts) {
        runs.push_back(std::async(std::launch::async, runWithJobs, base / ("j" + jobs), jobs));
    }
    const std::string expectedConsole = withoutTimes(test::readFile((fullRun / "console.txt").string()));
    for (std::size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE("-j " + jobCounts[k]);
        const test::Outcome outcome = runs[k].get();
        ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.describe();
        EXPECT_EQ(withoutTimes(outcome.out), expectedConsole);
        for (const std::string& name : test::ReportNames) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(test::readFile((base / ("j" + jobCounts[k]) / name).string()) ==
                        test::readFile((fullRun / name).string()));
        }
    }
}

}  // namespace
}  // namespace rijndael
