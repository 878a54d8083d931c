// The launcher on /bin/sh scripts: what comes back of an ending by exit and by
// signal, each way of giving standard input and of taking standard output, the
// directory, the environment, the limits, the deadline that ends a child which
// would never end, and a child driven while it runs.
#include <signal.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {
namespace {

Launch shell(const std::string& script) {
    Launch launch;
    launch.program = "/bin/sh";
    launch.args = {"-c", script};
    launch.timeout = std::chrono::seconds(20);
    return launch;
}

TEST(Launcher, ExitCodeAndBothOutputs) {
    const Outcome outcome = run(shell("printf 'out\\r\\n'; printf err >&2; exit 3"));
    ASSERT_TRUE(outcome.started) << outcome.startError;
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.out, "out\r\n");
    EXPECT_EQ(outcome.err, "err");
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.describe(), "exit 3; standard error:\nerr");
}

TEST(Launcher, EndedBySignal) {
    const Outcome outcome = run(shell("kill -SEGV $$"));
    EXPECT_FALSE(outcome.exited);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_EQ(outcome.describe().substr(0, 9), "signal 11");
}

TEST(Launcher, EachWayOfGivingStandardInput) {
    TempDir dir;
    writeFile(dir.file("input.txt"), "from a file\n");
    const struct {
        const char* name;
        StandardInput input;
        std::string text;
        std::string out;
    } cases[] = {
        {"null", StandardInput::Null, "", "[]"},
        {"file", StandardInput::File, "", "[from a file\n]"},
        {"pipe", StandardInput::Pipe, "line 1\nline 2\n", "[line 1\nline 2\n]"},
        {"empty pipe", StandardInput::Pipe, "", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch = shell("printf '['; cat; printf ']'");
        launch.input = c.input;
        launch.inputFile = dir.file("input.txt");
        launch.inputText = c.text;
        const Outcome outcome = run(launch);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
        EXPECT_EQ(outcome.out, c.out);
    }
    Launch closed = shell("cat 2>/dev/null; echo $?");
    closed.input = StandardInput::Closed;
    EXPECT_NE(run(closed).out, "0\n") << "reading a closed descriptor fails";
}

// A pipe kept open gives its text and then no end: a program that reads on
// waits until the deadline kills it, and the output written before is kept.
TEST(Launcher, TheDeadlineEndsAChildThatWaitsForever) {
    Launch launch = shell("read first; echo \"got $first\"; read second; echo never");
    launch.input = StandardInput::OpenPipe;
    launch.inputText = "one\n";
    launch.timeout = std::chrono::milliseconds(500);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = run(launch);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_EQ(outcome.signal, SIGKILL);
    EXPECT_EQ(outcome.out, "got one\n");
    EXPECT_EQ(outcome.describe(), "timed out");
}

// Children of the child are in its process group and end with it, so they
// cannot hold the output pipes open past the deadline.
TEST(Launcher, TheDeadlineEndsTheWholeProcessGroup) {
    Launch launch = shell("sleep 60 & sleep 60");
    launch.timeout = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(run(launch).timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Launcher, DirectoryEnvironmentLimitsAndSignals) {
    TempDir dir;
    Launch launch =
        shell("pwd; echo \"$LAUNCHER_SET.${HOME-unset}\"; ulimit -f; kill -XFSZ $$; echo survived");
    launch.workingDirectory = dir.path();
    launch.setEnvironment = {"LAUNCHER_SET=yes"};
    launch.unsetEnvironment = {"HOME"};
    launch.limits = {{RLIMIT_FSIZE, 20 * 512}};
    launch.ignoredSignals = {SIGXFSZ};
    const Outcome outcome = run(launch);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), dir.path());
    EXPECT_EQ(outcome.out.substr(outcome.out.find('\n')), "\nyes.unset\n20\nsurvived\n");
}

TEST(Launcher, EachWayOfTakingStandardOutput) {
    const struct {
        const char* name;
        StandardOutput output;
        std::string status;  // of the shell's echo
    } cases[] = {
        {"null", StandardOutput::Null, "0"},
        {"full device", StandardOutput::Full, "1"},
        {"closed", StandardOutput::Closed, "1"},
        {"pipe without a reader", StandardOutput::DeadPipe, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch = shell("trap '' PIPE; echo text; echo $? >&2");
        launch.output = c.output;
        const Outcome outcome = run(launch);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.substr(outcome.err.size() - 2), c.status + "\n") << outcome.err;
    }
}

TEST(Launcher, AChildDrivenWhileItRuns) {
    Launch launch =
        shell("echo ready; read line; echo \"got $line\"; read more; echo \"then $more\"; exec sleep 60");
    launch.input = StandardInput::OpenPipe;
    RunningProgram child(launch);
    ASSERT_TRUE(child.started()) << child.startError();
    ASSERT_TRUE(child.readUntil("ready\n", std::chrono::seconds(20))) << child.output();
    EXPECT_TRUE(child.running());
    child.writeInput("one\n");
    ASSERT_TRUE(child.readUntil("got one\n", std::chrono::seconds(20))) << child.output();
    child.writeInput("two");
    child.closeInput();
    ASSERT_TRUE(child.readUntil("then two\n", std::chrono::seconds(20))) << child.output();
    EXPECT_FALSE(child.readUntil("never", std::chrono::milliseconds(100)));
    kill(child.pid(), SIGTERM);
    const Outcome outcome = child.wait();
    EXPECT_EQ(outcome.signal, SIGTERM) << outcome.describe();
    EXPECT_FALSE(child.running());
    EXPECT_EQ(outcome.out, "ready\ngot one\nthen two\n");
}

// Closing the test's end of standard output: the child's next write meets a
// pipe without a reader, and SIGPIPE, at its default in the child, ends it.
TEST(Launcher, ClosingTheOutputEndsAWriterBySigpipe) {
    RunningProgram child(shell("echo first; sleep 1; while :; do echo more; done"));
    ASSERT_TRUE(child.readUntil("first\n", std::chrono::seconds(20))) << child.output();
    child.closeOutput();
    EXPECT_EQ(child.wait().signal, SIGPIPE);
}

TEST(Launcher, SetUpFailuresAreReportedNotRun) {
    Launch missingDirectory = shell("echo ran");
    missingDirectory.workingDirectory = "/nonexistent/directory";
    const Outcome noDirectory = run(missingDirectory);
    EXPECT_FALSE(noDirectory.started);
    EXPECT_EQ(noDirectory.startError, "chdir /nonexistent/directory: No such file or directory");
    EXPECT_EQ(noDirectory.out, "");

    Launch missingProgram;
    missingProgram.program = "/nonexistent/program";
    const Outcome noProgram = run(missingProgram);
    EXPECT_FALSE(noProgram.started);
    EXPECT_EQ(noProgram.startError, "execve /nonexistent/program: No such file or directory");
}

}  // namespace
}  // namespace rijndael::test
