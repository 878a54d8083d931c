// Report streams: the bytes of a block line and of text lines, the flush of
// every block line, the prompt, and the end of the run when a report cannot be
// created or written.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "driver/report.h"
#include "tests/support/files.h"

namespace rijndael {
namespace {

using test::readFile;

// Byte k holds k except the last, which is 0xff, so the 256-bit case below ends in 1EFF and a line
// that stops a byte early or reads a wrong one shows.
std::uint8_t Counting[32] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a,
                             0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                             0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0xff};

// The bit count is divided by 8 and the remainder dropped: 12 bits give one byte, 7 bits none.
// Zero and negative counts must also give an empty value, yet the name, the equals sign and CR LF
// are still written.
TEST(WriteBlockLine, WritesBitsOver8BytesAndFlushes) {
    const struct {
        std::int32_t bits;
        const char* name;
        std::string line;
    } cases[] = {
        {128, "PT", "PT=000102030405060708090A0B0C0D0E0F\r\n"},
        {12, "CT1", "CT1=00\r\n"},
        {7, "CT", "CT=\r\n"},
        {0, "X", "X=\r\n"},
        {-8, "X", "X=\r\n"},
        {256, "K", "K=000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1EFF\r\n"},
    };
    const test::TempDir dir("report-test");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // The cases share one path. This works because openReport truncates, so each read sees the
        // line of its own case alone.
        const std::string path = dir.path() + "/line.txt";
        ReportStream report;
        openReport(report, path.c_str());
        // No flushReport follows, so the text can be in the file at the next read only if
        // writeBlockLine flushed it itself.
        writeBlockLine(report, Counting, c.bits, c.name);
        // Read through a second stream while the report is still open.
        EXPECT_EQ(readFile(path), c.line);
        closeReport(report);
        // closeReport must reset the pointer, so that a closed report can be told from an open
        // one.
        EXPECT_EQ(report.file, nullptr);
    }
}

// writeText adds nothing to its argument, while writeLine appends CR LF. An empty writeLine
// therefore gives a bare CR LF, and the "\r\n" in front of the rule adds a second one.
TEST(ReportStream, WritesTextAsItStandsAndLinesWithCrLf) {
    const test::TempDir dir("report-test");
    const std::string path = dir.path() + "/text.txt";
    ReportStream report;
    openReport(report, path.c_str());
    writeText(report, "\r\nA");
    writeLine(report, "B");
    writeLine(report, "");
    writeText(report, "\r\n==========");
    // Text and plain lines may still sit in the buffer, unlike block lines, so the file can be
    // compared while open only after this call.
    flushReport(report);
    EXPECT_EQ(readFile(path), "\r\nAB\r\n\r\n\r\n==========");
    closeReport(report);
    // The same bytes again: closing adds no line end after the rule.
    EXPECT_EQ(readFile(path), "\r\nAB\r\n\r\n\r\n==========");
}

TEST(ReportStream, CreatingTruncatesAnExistingFile) {
    const test::TempDir dir("report-test");
    const std::string path = dir.path() + "/old.txt";
    // The old text is longer than the new one. Overwriting in place without truncation would leave
    // "new contents".
    test::writeFile(path, "old contents");
    ReportStream report;
    openReport(report, path.c_str());
    writeText(report, "new");
    closeReport(report);
    EXPECT_EQ(readFile(path), "new");
}

TEST(WaitForEnter, ReadsOneLineOfInput) {
    const test::TempDir dir("report-test");
    const std::string input = dir.path() + "/input.txt";
    test::writeFile(input, "first line\nsecond\n");
    // waitForEnter reads the process's own stdin, so the stream itself is redirected. It is not
    // restored afterwards, so later code in this process sees the file too.
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    waitForEnter();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "* hit <enter> to exit...\r\n");
    char rest[32] = {};
    // What is left in stdin shows how much the wait took: exactly the first line with its LF, and
    // nothing of the second.
    EXPECT_NE(std::fgets(rest, sizeof rest, stdin), nullptr);
    EXPECT_STREQ(rest, "second\n");

    // At the end of input the wait returns at once, with the line end all the same.
    testing::internal::CaptureStdout();
    // The fgets above took the last line, so both waits meet the end of the input. Two in a row
    // show that the first leaves nothing behind that would hold up the second.
    waitForEnter();
    waitForEnter();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "* hit <enter> to exit...\r\n* hit <enter> to exit...\r\n");
}

// Runs `body` in a forked child process (the default death test style, which
// keeps the parent's temporary paths) with standard input at its end and standard
// output into `consolePath`; the parent checks the exit code. A child whose
// streams cannot be redirected ends with 3, which the check does not accept.
#define EXPECT_ENDS_RUN(body, consolePath)                                   \
    EXPECT_EXIT(                                                             \
        {                                                                    \
            if (std::freopen("/dev/null", "r", stdin) == nullptr ||          \
                std::freopen((consolePath).c_str(), "w", stdout) == nullptr) \
                std::_Exit(3);                                               \
            body;                                                            \
        },                                                                   \
        testing::ExitedWithCode(1), "")

// Each case runs in a child process, because the failure ends the process that meets it. The
// message names the action that failed, the path and the system's reason, and the prompt follows
// it.
TEST(ReportFailureDeathTest, EachFailureEndsTheRunWithItsMessage) {
    const test::TempDir dir("report-test");
    const std::string blocked = dir.path() + "/blocked.txt";
    // A directory at the report's path makes creation fail with "Is a directory", which does not
    // depend on the user's permissions.
    std::filesystem::create_directory(blocked);
    const std::string console = dir.path() + "/console.txt";

    const struct {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing: the path comes in as an
        // argument, and Counting is reachable because it has namespace scope.
        void (*body)(const char* path);
        const char* path;
        std::string message;
    } cases[] = {
        {"create: a directory has the name",
         [](const char* path) {
             ReportStream report;
             openReport(report, path);
         },
         blocked.c_str(), "Cannot create report file " + blocked + ": Is a directory"},
        {"write: the device is full, seen at the flush of a block line",
         [](const char* path) {
             ReportStream report;
             openReport(report, path);
             // The device /dev/full opens normally and refuses the data when it is written out.
             // This short line stays in the buffer, so the error appears at the flush inside
             // writeBlockLine.
             writeLine(report, "title");
             writeBlockLine(report, Counting, 128, "PT");
         },
         "/dev/full", "Cannot write report file /dev/full: No space left on device"},
        {"flush",
         [](const char* path) {
             ReportStream report;
             openReport(report, path);
             writeText(report, "title");
             flushReport(report);
         },
         "/dev/full", "Cannot write report file /dev/full: No space left on device"},
        {"close: the closing rule does not fit",
         [](const char* path) {
             ReportStream report;
             openReport(report, path);
             writeText(report, "\r\n==========");
             // The rule is still buffered here, and closing is what writes it out. The failure is
             // therefore reported as "Cannot close", not "Cannot write", and would be lost if the
             // result of the close were ignored.
             closeReport(report);
         },
         "/dev/full", "Cannot close report file /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The child opens the console file with "w", so output of the previous case is gone before
        // this one writes.
        EXPECT_ENDS_RUN(c.body(c.path), console);
        EXPECT_EQ(readFile(console), c.message + "\r\n* hit <enter> to exit...\r\n");
    }
}

// Three ways to end with code 1: fatalExit gives the prompt alone, fatalMessage its text and then
// the prompt, exitAtOnce its text without a prompt.
TEST(FatalExitDeathTest, PromptsThenEndsWithCode1) {
    const test::TempDir dir("report-test");
    const std::string console = dir.path() + "/console.txt";
    EXPECT_ENDS_RUN(fatalExit(), console);
    EXPECT_EQ(readFile(console), "* hit <enter> to exit...\r\n");
    EXPECT_ENDS_RUN(fatalMessage("makeKey error -2"), console);
    EXPECT_EQ(readFile(console), "makeKey error -2\r\n* hit <enter> to exit...\r\n");
    EXPECT_ENDS_RUN(exitAtOnce("'$0G' is not a valid integer value"), console);
    EXPECT_EQ(readFile(console), "'$0G' is not a valid integer value\r\n");
}

TEST(FatalExitDeathTest, TheReportKeepsOnlyWhatWasFlushed) {
    const test::TempDir dir("report-test");
    const std::string console = dir.path() + "/console.txt";
    const std::string path = dir.path() + "/report.txt";
    // The braces do not shield commas from the preprocessor. A comma outside parentheses in this
    // block, as in a declaration of two variables, would split it into further macro arguments.
    EXPECT_ENDS_RUN(
        {
            ReportStream report;
            openReport(report, path.c_str());
            writeBlockLine(report, Counting, 16, "CT");
            writeLine(report, "\r\nI=2");
            fatalExit();
        },
        console);
    // The 16-bit block line was flushed as it was written. The "I=2" line was still in the buffer
    // when fatalExit ended the process, so it must be missing here.
    EXPECT_EQ(readFile(path), "CT=0001\r\n");
}

}  // namespace
}  // namespace rijndael
