// Runs that meet another run or a signal, compared file by file with the one
// whole run of the program (the full_run fixture): two runs in one directory,
// the first with its standard output closed, and the signals that end a run
// during its Monte Carlo files.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string Program = RIJNDAEL_PROGRAM;

// The program in `runDir` with its standard input a pipe the test holds open.
Launch heldOpen(const std::string& runDir, std::vector<std::string> args, StandardOutput output,
                StandardOutput error) {
    Launch launch;
    launch.program = Program;
    launch.args = std::move(args);
    launch.workingDirectory = runDir;
    launch.input = StandardInput::OpenPipe;
    launch.output = output;
    launch.error = error;
    return launch;
}
const std::string FullRun = RIJNDAEL_FULL_RUN_DIR;
const std::string MonteCarloRule = "\r\n===========";  // how a complete Monte Carlo file ends

// The three table files and the eight reports of a normal run.
std::map<std::string, std::string> normalRunFiles() {
    std::map<std::string, std::string> files;
    for (const int keyLen : {128, 192, 256}) files["table." + std::to_string(keyLen)] = dataTable(keyLen);
    for (const std::string& name : ReportNames) files[name] = readFile(FullRun + "/" + name);
    return files;
}

std::string runDirectory(const TempDir& parent, const std::string& name) {
    const std::string directory = parent.file(name);
    fs::create_directory(directory);
    for (const int keyLen : {128, 192, 256})
        writeFile(directory + "/table." + std::to_string(keyLen), dataTable(keyLen));
    return directory;
}

// Polls until `done` holds; false after a minute.
template <typename Condition>
bool eventually(Condition done) {
    const auto last = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() >= last) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The descriptors of process `pid` open on `directory`, each with the flags
// its /proc fdinfo gives (octal).
std::vector<long> descriptorFlagsOn(pid_t pid, const std::string& directory) {
    std::vector<long> flags;
    const std::string proc = "/proc/" + std::to_string(pid);
    const fs::path target = fs::canonical(directory);
    for (const auto& entry : fs::directory_iterator(proc + "/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) != target) continue;
        const std::string info = readFile(proc + "/fdinfo/" + entry.path().filename().string());
        const std::size_t at = info.find("flags:");
        if (at != std::string::npos) flags.push_back(std::stol(info.substr(at + 6), nullptr, 8));
    }
    return flags;
}

// The first run holds its directory from before its first report to its end,
// the final wait included; a second run in the same directory stops at once,
// while the first writes and while it waits, and the first run's files are
// those of a normal run. The first run has its standard output and error
// closed: its console text must not reach its reports either.
TEST(OutputLock, ASecondRunInTheSameDirectoryStopsAndChangesNothing) {
    const auto normal = normalRunFiles();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string runDir = runDirectory(dir, "run");

    RunningProgram first(heldOpen(runDir, {}, StandardOutput::Closed, StandardOutput::Closed));
    ASSERT_TRUE(first.started()) << first.startError();
    ASSERT_TRUE(eventually([&] { return fs::exists(runDir + "/ecb_vk.txt"); }));

    // The same directory as the second run names it: by default, by -o from
    // elsewhere, relative or absolute, and through a symbolic link.
    fs::create_directory_symlink(runDir, dir.file("link"));
    struct Second {
        const char* name;
        std::string workingDirectory;
        std::vector<std::string> args;
        std::string console;
    };
    const Second seconds[] = {
        {"in the directory itself", runDir, {}, "Another run is writing reports in .\r\n" + Prompt},
        {"-o with a relative path, --no-wait",
         dir.path(),
         {"-o", "run/", "--no-wait"},
         "Another run is writing reports in run/\r\n"},
        {"-o with an absolute path",
         "/",
         {"-o", runDir},
         "Another run is writing reports in " + runDir + "\r\n" + Prompt},
        {"-o through a symbolic link",
         dir.path(),
         {"-o", "link"},
         "Another run is writing reports in link\r\n" + Prompt},
    };
    const auto runSeconds = [&] {
        for (const Second& second : seconds) {
            SCOPED_TRACE(second.name);
            Launch launch;
            launch.program = Program;
            launch.workingDirectory = second.workingDirectory;
            launch.args = second.args;
            const Outcome outcome = run(launch);
            EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.describe();
            EXPECT_EQ(outcome.out, second.console);
        }
    };
    {
        SCOPED_TRACE("while the first run writes");
        runSeconds();
    }

    // The last report complete: the first run is at its final wait.
    ASSERT_TRUE(eventually([&] { return endsWith(readFile(runDir + "/cbc_d_m.txt"), MonteCarloRule); }));
    const auto before = filesIn(runDir);
    {
        SCOPED_TRACE("while the first run waits for Enter");
        runSeconds();
        EXPECT_EQ(filesIn(runDir), before);
    }
    // Whatever the first run starts gets none of its descriptors on the
    // directory, the lock's among them.
    const std::vector<long> flags = descriptorFlagsOn(first.pid(), runDir);
    EXPECT_FALSE(flags.empty()) << "no descriptor on the directory holds the lock";
    for (const long f : flags) EXPECT_NE(f & O_CLOEXEC, 0) << "flags " << std::oct << f;

    first.closeInput();
    const Outcome end = first.wait();
    EXPECT_TRUE(end.exited && end.exitCode == 0) << end.describe();
    EXPECT_EQ(filesIn(runDir), normal);
}

// A signal, or a closed pipe on standard output, ends the run by the signal
// during the first Monte Carlo file: the reports before it are complete, the
// one being written holds what was flushed, up to a line end and without its
// closing rule, and no later report is created.
TEST(Signals, EndTheRunAndCutTheReportBeingWritten) {
    const auto normal = normalRunFiles();
    struct Case {
        const char* name;
        int sent;      // 0: the test closes its end of standard output instead
        int expected;  // the signal that ends the run
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, SIGTERM},
        {"SIGINT", SIGINT, SIGINT},
        {"standard output closed by its reader", 0, SIGPIPE},
    };
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string runDir = runDirectory(dir, "run" + std::to_string(n++));
        // One job: each Monte Carlo record is computed as it is written, so
        // the run is far from its end when the signal comes.
        RunningProgram child(heldOpen(runDir, {"-j", "1"}, StandardOutput::Pipe, StandardOutput::Null));
        ASSERT_TRUE(child.started()) << child.startError();
        // The first dot: the first Monte Carlo record has been written.
        ASSERT_TRUE(child.readUntil("Executing ECB MCT (ENCRYPT, key 128): .")) << child.output();
        if (c.sent != 0) {
            kill(child.pid(), c.sent);
        } else {
            child.closeOutput();
        }
        const Outcome end = child.wait();
        EXPECT_FALSE(end.exited) << end.describe();
        EXPECT_EQ(end.signal, c.expected) << end.describe();

        std::size_t report = 0;
        for (; report < ReportNames.size(); ++report) {
            const std::string path = runDir + "/" + ReportNames[report];
            if (readFile(path) != normal.at(ReportNames[report])) break;
        }
        ASSERT_LT(report, ReportNames.size()) << "every report complete";
        const std::string& cutName = ReportNames[report];
        SCOPED_TRACE(cutName);
        EXPECT_GE(report, 4u) << "the signal came before the Monte Carlo files";
        const std::string cut = readFile(runDir + "/" + cutName);
        const std::string& whole = normal.at(cutName);
        EXPECT_TRUE(fs::exists(runDir + "/" + cutName));
        EXPECT_LT(cut.size(), whole.size());
        EXPECT_EQ(whole.substr(0, cut.size()), cut) << "not a beginning of the complete file";
        EXPECT_TRUE(endsWith(cut, "\r\n")) << "not cut at a line end";
        for (std::size_t later = report + 1; later < ReportNames.size(); ++later) {
            EXPECT_FALSE(fs::exists(runDir + "/" + ReportNames[later])) << ReportNames[later];
        }
    }
}

}  // namespace
}  // namespace rijndael::test
