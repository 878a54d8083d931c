// The console side of runs that stop early, each in a fresh directory:
// standard streams that are closed or fail when the program starts, the final
// wait over input that never ends a line, and table bytes echoed in messages.
// Every run stops within the known-answer files.
#include <signal.h>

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

const std::string Program = RIJNDAEL_PROGRAM;

// The program in `directory`; standard output and error captured unless asked.
Launch launchIn(const std::string& directory, StandardInput input = StandardInput::Null,
                StandardOutput output = StandardOutput::Pipe, StandardOutput error = StandardOutput::Pipe,
                bool ignorePipeSignal = false) {
    return {.program = Program,
            .workingDirectory = directory,
            .input = input,
            .output = output,
            .error = error,
            .ignoredSignals = ignorePipeSignal ? std::vector<int>{SIGPIPE} : std::vector<int>{}};
}
const std::string WaitPrompt = Prompt.substr(0, Prompt.size() - 2);  // before the wait's own CR LF

// A run directory under `parent` holding the table files of `keyLengths`.
std::string runDirectory(const TempDir& parent, const std::string& name, std::vector<int> keyLengths) {
    const std::string directory = parent.file(name);
    fs::create_directory(directory);
    for (const int keyLen : keyLengths)
        writeFile(directory + "/table." + std::to_string(keyLen), dataTable(keyLen));
    return directory;
}

// Without table.192 a run stops in ecb_tbl.txt after its first section, with
// this console text and the prompt.
const std::string MissingTableConsole = knownAnswerDoneLines() + doneLines(TablesKat, {128}) +
                                        "Table Known Answer test expects file table.192\r\n" + Prompt;

// Closed descriptors would be taken by the first files the program opens,
// and its console text would go into a report; a console that fails must lose
// only its own text.
TEST(StandardStreams, ClosedOrFailingStreamsLeaveTheReportsOfANormalRun) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string reference = runDirectory(dir, "reference", {128, 256});
    RunningProgram normal(
        launchIn(reference, StandardInput::Null, StandardOutput::Pipe, StandardOutput::Null));
    ASSERT_TRUE(normal.started()) << normal.startError();
    const Outcome normalEnd = normal.wait();
    ASSERT_TRUE(normalEnd.exited && normalEnd.exitCode == 1) << normalEnd.describe();
    ASSERT_EQ(normal.output(), MissingTableConsole);
    const auto expected = filesIn(reference);
    ASSERT_EQ(expected.size(), 5u);  // two tables, two complete reports, ecb_tbl.txt

    struct Case {
        const char* name;
        StandardInput input;
        StandardOutput output, error;
        bool ignorePipeSignal;
    };
    const Case cases[] = {
        {"standard input, output and error closed", StandardInput::Closed, StandardOutput::Closed,
         StandardOutput::Closed, false},
        {"standard output closed, standard input at its end", StandardInput::Null, StandardOutput::Closed,
         StandardOutput::Null, false},
        {"standard input closed", StandardInput::Closed, StandardOutput::Null, StandardOutput::Null, false},
        {"standard output on a full device", StandardInput::Null, StandardOutput::Full, StandardOutput::Full,
         false},
        {"standard output a pipe without a reader, SIGPIPE ignored", StandardInput::Null,
         StandardOutput::DeadPipe, StandardOutput::Null, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string run = runDirectory(dir, "run" + std::to_string(n++), {128, 256});
        RunningProgram child(launchIn(run, c.input, c.output, c.error, c.ignorePipeSignal));
        ASSERT_TRUE(child.started()) << child.startError();
        const Outcome end = child.wait();
        EXPECT_TRUE(end.exited && end.exitCode == 1) << end.describe();
        EXPECT_EQ(filesIn(run), expected);
    }
}

// The wait for Enter after a failure, over the input a person would not give.
TEST(FinalWait, EndsAtALineEndAtTheEndOfInputAndAfterABoundedLine) {
    struct Case {
        const char* name;
        StandardInput input;
        std::string inputFile;
        std::string inputText;
    };
    const Case cases[] = {
        {"/dev/zero, a line that never ends", StandardInput::File, "/dev/zero", ""},
        {"a pipe that stays open after 64 KiB without a line end", StandardInput::OpenPipe, "",
         std::string(65536, 'x')},
        {"a pipe that stays open after a line", StandardInput::OpenPipe, "", "yes\n"},
        {"a pipe that ends without a line end", StandardInput::Pipe, "", "no line end"},
        {"standard input closed", StandardInput::Closed, "", ""},
    };
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch = launchIn(runDirectory(dir, "run" + std::to_string(n++), {128, 256}), c.input);
        launch.inputFile = c.inputFile;
        launch.inputText = c.inputText;
        // Far more than the run needs: the deadline only keeps a wait that
        // does not end from hanging the test.
        launch.timeout = std::chrono::seconds(30);
        const Outcome outcome = run(launch);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.describe();
        EXPECT_EQ(outcome.out, MissingTableConsole);
    }
}

// A person who has not pressed Enter yet, or has typed a little: the run
// keeps waiting until the line ends.
TEST(FinalWait, AnOpenPipeWaitsForItsLineEnd) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    RunningProgram child(launchIn(runDirectory(dir, "run", {128, 256}), StandardInput::OpenPipe,
                                  StandardOutput::Pipe, StandardOutput::Null));
    ASSERT_TRUE(child.started()) << child.startError();
    ASSERT_TRUE(child.readUntil(WaitPrompt)) << child.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running()) << "the wait ended on silent input";
    child.writeInput(std::string(1000, 'x'));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running()) << "the wait ended after 1000 bytes without a line end";
    child.writeInput("\n");
    const Outcome end = child.wait();
    EXPECT_TRUE(end.exited && end.exitCode == 1) << end.describe();
    EXPECT_EQ(child.output(), MissingTableConsole);
}

// `text` with `bytes` in place of its characters from `column` (from 0) of
// record `record` (from 1) on, in a table of `recordLength` bytes a record.
std::string withBytes(std::string text, std::size_t recordLength, int record, std::size_t column,
                      const std::string& bytes) {
    text.replace(static_cast<std::size_t>(record - 1) * recordLength + column, bytes.size(), bytes);
    return text;
}

// Bytes of a table file show in messages as printable text only: a byte
// outside printable ASCII as \xNN, a NUL included, so that the message is
// whole and the file cannot drive the terminal.
TEST(Messages, TableBytesOutsidePrintableAsciiAreShownEscaped) {
    // A record of table.128: 32 key characters, 16 times a separator and two
    // digits, CR LF. The digits of block byte b start at column 33 + 3 b.
    constexpr std::size_t Record = 82;
    const std::string table = dataTable(128);
    const std::string tablesStart = knownAnswerDoneLines() + progressStart(TablesKat, 128) + "table.128, ";
    const std::string key2 = table.substr(Record, 32);
    struct Case {
        const char* name;
        std::string table;
        std::string console;
    };
    const Case cases[] = {
        {"an escape and a NUL as block digits",
         withBytes(table, Record, 3, 33 + 3 * 5, std::string("\x1B\0", 2)),
         tablesStart + "record 3: '$\\x1B\\x00' is not a valid integer value\r\n"},
        {"a tab and a DEL as block digits", withBytes(table, Record, 7, 33, "\t\x7F"),
         tablesStart + "record 7: '$\\x09\\x7F' is not a valid integer value\r\n"},
        {"printable text as block digits", withBytes(table, Record, 7, 33, "\\x"),
         tablesStart + "record 7: '$\\x' is not a valid integer value\r\n"},
        {"an escape sequence and bytes above 0x7F in a key text",
         withBytes(table, Record, 2, 4, "\x1B[2J\xC3\xA9"),
         tablesStart + "record 2: the key text '" + key2.substr(0, 4) + "\\x1B[2J\\xC3\\xA9" +
             key2.substr(10) + "' is not hexadecimal (makeKey error -2)\r\n" + Prompt},
        {"a NUL inside a key text", withBytes(table, Record, 2, 10, std::string("\0", 1)),
         tablesStart + "record 2: the key text '" + key2.substr(0, 10) + "\\x00" + key2.substr(11) +
             "' is not hexadecimal (makeKey error -2)\r\n" + Prompt},
    };
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string directory = runDirectory(dir, "run" + std::to_string(n++), {192, 256});
        writeFile(directory + "/table.128", c.table);
        const Outcome outcome = run(launchIn(directory));
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 1) << outcome.describe();
        EXPECT_EQ(outcome.out, c.console);
    }
}

}  // namespace
}  // namespace rijndael::test
