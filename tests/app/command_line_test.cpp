// The real program with each option, in a fresh directory per case. The runs
// here end before the Monte Carlo files: a usage error ends before any file,
// and a run without table files stops at the Tables KAT (with -j 1, so that no
// Monte Carlo section is computed ahead). Standard input is a pipe that never
// closes wherever a wait for Enter would make the run hang.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rijndael_version.h"
#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {
namespace {

namespace fs = std::filesystem;

Outcome runProgram(const std::string& directory, const std::vector<std::string>& args,
                   StandardInput input = StandardInput::OpenPipe, const std::string& inputText = "",
                   std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = args;
    launch.workingDirectory = directory;
    launch.input = input;
    launch.inputText = inputText;
    launch.timeout = timeout;
    return run(launch);
}

std::vector<std::string> names(const std::string& directory) {
    std::vector<std::string> found;
    for (const auto& entry : filesBelow(directory)) found.push_back(entry.first);
    return found;
}

const std::string MissingTable128 = "Table Known Answer test expects file table.128\r\n";

// The console of a run that finds no table file: the variable-key and
// variable-text sections, then the message on a line of its own.
const std::string NoTablesConsole = knownAnswerDoneLines() + MissingTable128;

// The three files that a run without table files leaves, from a run without
// options in an empty directory: the reference for the runs with options.
const std::map<std::string, std::string>& noTablesReports() {
    static const std::map<std::string, std::string> reports = [] {
        TempDir dir;
        const Outcome outcome = runProgram(dir.path(), {}, StandardInput::Null);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
        return filesBelow(dir.path());
    }();
    return reports;
}

TEST(CommandLine, WithoutArgumentsTheRunIsTodaysInTheCurrentDirectory) {
    TempDir dir;
    // A line on standard input ends the final wait, as a person pressing Enter.
    const Outcome outcome = runProgram(dir.path(), {}, StandardInput::OpenPipe, "\n");
    EXPECT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, NoTablesConsole + Prompt);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"ecb_tbl.txt", "ecb_vk.txt", "ecb_vt.txt"}));
    EXPECT_EQ(filesBelow(dir.path()), noTablesReports());
}

TEST(CommandLine, WithoutArgumentsTheRunWaitsForEnter) {
    TempDir dir;
    const Outcome outcome = runProgram(dir.path(), {}, StandardInput::OpenPipe, "", std::chrono::seconds(3));
    EXPECT_TRUE(outcome.timedOut) << outcome.describe();
    EXPECT_EQ(outcome.out, NoTablesConsole + "* hit <enter> to exit...");
}

// -o and --no-wait: where the reports go, for any path; the run ends at once
// although standard input stays open.
TEST(CommandLine, OutputDirectoryAndNoWait) {
    const struct {
        const char* name;
        std::vector<std::string> args;  // "@" stands for the run's directory
        std::string reports;            // where the reports go, under the run's directory
        std::string console;
    } cases[] = {
        {"a new nested directory",
         {"-o", "new/nested/dir", "--no-wait", "-j", "1"},
         "new/nested/dir",
         NoTablesConsole},
        {"a relative path with spaces",
         {"--output", "with spaces/and more", "--no-wait", "-j", "1"},
         "with spaces/and more",
         NoTablesConsole},
        {"an absolute path", {"--output=@/abs dir", "--no-wait", "-j", "1"}, "abs dir", NoTablesConsole},
        {"the current directory, named", {"-o", ".", "--no-wait", "-j", "1"}, "", NoTablesConsole},
        {"--quiet", {"-q", "--no-wait", "-j", "1", "-o", "q"}, "q", MissingTable128},
        {"--quiet with many jobs", {"--quiet", "--no-wait", "-o", "q"}, "q", MissingTable128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            if (arg.find('@') != std::string::npos) arg.replace(arg.find('@'), 1, dir.path());
        }
        const Outcome outcome = runProgram(dir.path(), args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, c.console);
        EXPECT_EQ(outcome.err, "");
        const std::string reports = c.reports.empty() ? dir.path() : dir.file(c.reports);
        EXPECT_EQ(filesBelow(reports), noTablesReports());
        if (!c.reports.empty()) {
            std::vector<std::string> top;
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                top.push_back(entry.path().filename().string());
            }
            EXPECT_EQ(top, std::vector<std::string>{c.reports.substr(0, c.reports.find('/'))})
                << "nothing but the reports' directory in the current one";
        }
    }
}

// -t reads the tables from the directory named, whatever the current one
// holds: here a table.128 that would stop the run at its first byte.
TEST(CommandLine, TablesFromAnotherDirectory) {
    TempDir dir;
    fs::create_directories(dir.file("run"));
    fs::create_directories(dir.file("tables"));
    writeFile(dir.file("run/table.128"), "not a table");
    for (const int keyLen : {128, 192}) {
        writeFile(dir.file("tables/table." + std::to_string(keyLen)), dataTable(keyLen));
    }
    const Outcome outcome = runProgram(dir.file("run"), {"-t", "../tables", "--no-wait", "-j", "1"});
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, knownAnswerDoneLines() + doneLines(TablesKat, {128, 192}) +
                               "Table Known Answer test expects file table.256\r\n");
    EXPECT_EQ(readFile(dir.file("run/ecb_vk.txt")), noTablesReports().at("ecb_vk.txt"));
    const std::string tables = readFile(dir.file("run/ecb_tbl.txt"));
    const std::string firstKey192 = splitCrLf(dataTable(192))[0].substr(0, 48);
    EXPECT_NE(tables.find("KEYSIZE=192\r\n"), std::string::npos);
    EXPECT_NE(tables.find("KEY=" + firstKey192 + "\r\n"), std::string::npos);
    EXPECT_EQ(tables.find("KEYSIZE=256"), std::string::npos);
    EXPECT_EQ(names(dir.file("tables")), (std::vector<std::string>{"table.128", "table.192"}));
}

// A usage error: exit code 2, one line on standard error, nothing on standard
// output, no wait, and the directory exactly as before (it holds the table
// files and a report of an earlier run).
TEST(CommandLine, UsageErrorsChangeNothing) {
    const std::string help = " (see 'rijndael-vectors --help')\n";
    const std::string checkHelp = " (see 'rijndael-vectors check --help')\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string endOfLine;  // what the line ends with
    } cases[] = {
        {"an unknown option", {"--no-such-option"}, "not expected: --no-such-option" + help},
        {"an unknown short option", {"-x"}, "not expected: -x" + help},
        {"an argument", {"reports"}, "not expected: reports" + help},
        {"-o to a file", {"-o", "a file"}, "'a file' exists and is no directory" + help},
        {"-o under a file", {"-o", "a file/reports"}, "which is no directory" + help},
        {"-o without its directory", {"--no-wait", "-o"}, "--output: 1 required DIR missing" + help},
        {"-t to a missing directory", {"-t", "no such dir"}, "no directory 'no such dir'" + help},
        {"--tables with --builtin-tables",
         {"--tables", ".", "--builtin-tables"},
         "excludes --builtin-tables" + help},
        {"-b 64", {"-b", "64"}, "'64' is not 128, 192 or 256" + help},
        {"-b 129", {"-b", "129"}, "'129' is not 128, 192 or 256" + help},
        {"-j 0", {"-j", "0"}, "'0' is less than 1" + help},
        {"-j x", {"-j", "x"}, "'x' is not a whole number" + help},
        {"--output= before options",
         {"--output=", "-q", "--no-wait", "--builtin-tables"},
         "--output: the value after '=' is empty" + help},
        {"--tables= before a directory",
         {"--tables=", ".", "--no-wait"},
         "--tables: the value after '=' is empty" + help},
        {"a flag with a value", {"--json=false", "--no-wait"}, "--json takes no value" + help},
        {"check --max-findings= before a path",
         {"check", "--max-findings=", "ecb_vk.txt"},
         "--max-findings: the value after '=' is empty" + checkHelp},
        {"check without a path", {"check"}, "PATH is required" + checkHelp},
        {"a report option with check", {"--json", "check", "ecb_vk.txt"}, "not to check" + checkHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const int keyLen : {128, 192, 256}) {
            writeFile(dir.file("table." + std::to_string(keyLen)), dataTable(keyLen));
        }
        writeFile(dir.file("a file"), "not a directory");
        writeFile(dir.file("ecb_vk.txt"), "an earlier run's report");
        const auto before = filesBelow(dir.path());
        const Outcome outcome = runProgram(dir.path(), c.args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("rijndael-vectors: ", 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        ASSERT_GE(outcome.err.size(), c.endOfLine.size());
        EXPECT_EQ(outcome.err.substr(outcome.err.size() - c.endOfLine.size()), c.endOfLine);
        EXPECT_EQ(filesBelow(dir.path()), before);
    }
}

// The entry of `name` in a --help text: the line that starts with it, then
// the lines that go on under its description, as one line; empty when there
// is none. `firstLine` is the line alone.
std::string helpEntry(const std::string& help, const std::string& name, std::string* firstLine) {
    std::size_t at = help.find("\n  " + name + " ");
    if (at == std::string::npos) return "";
    std::size_t end = help.find('\n', at + 1);
    std::string text = help.substr(at + 1, end - at - 1);
    *firstLine = text;
    const std::string goesOn = "\n" + std::string(30, ' ');
    while (help.compare(end, goesOn.size(), goesOn) == 0) {
        const std::size_t next = help.find('\n', end + 1);
        text += " " + help.substr(end + goesOn.size(), next - end - goesOn.size());
        end = next;
    }
    return text;
}

TEST(CommandLine, VersionAndHelp) {
    const std::string version = std::string(ProgramName) + " " + ProgramVersion + "\n";
    TempDir dir;
    const Outcome shown = runProgram(dir.path(), {"--version"});
    ASSERT_TRUE(shown.exited) << shown.describe();
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, version);
    EXPECT_EQ(shown.err, "");

    // Each option with the start of its description, which begins on the
    // option's own line, and the end of its entry.
    struct Line {
        std::string name;
        std::string description;
        std::string ending = "";
    };
    const std::vector<Line> reportLines = {
        {"-h,--help", "print this help"},
        {"--version", "print \"" + version.substr(0, version.size() - 1) + "\""},
        {"-o,--output DIR", "write the reports into DIR"},
        {"-t,--tables DIR", "read table.128", "(default: .); not with --builtin-tables"},
        {"--builtin-tables", "read the table files compiled", "instead; not with --tables"},
        {"--no-wait", "end without waiting"},
        {"-q,--quiet", "no progress text"},
        {"-b,--block-bits B", "the report set for blocks of B bits"},
        {"-j,--jobs N", "Monte Carlo sections computed at once"},
        {"--json", "also write <report>.json"},
        {"check", "check the values of report files"},
    };
    const std::vector<Line> checkLines = {
        {"PATH ... REQUIRED", "report files, or directories"},
        {"-h,--help", "print this help"},
        {"--strict", "layout differences"},
        {"--max-findings N", "finding lines per file"},
        {"-j,--jobs N", "Monte Carlo records checked at once"},
    };
    const struct {
        std::vector<std::string> args;
        const std::vector<Line>& lines;
    } cases[] = {
        {{"--help"}, reportLines},
        {{"-h"}, reportLines},
        {{"check", "--help"}, checkLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome outcome = runProgram(dir.path(), c.args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.err, "");
        for (const Line& line : c.lines) {
            std::string first;
            const std::string text = helpEntry(outcome.out, line.name, &first);
            EXPECT_NE(first.find(" " + line.description), std::string::npos) << line.name << " in\n"
                                                                             << outcome.out;
            if (!line.ending.empty()) {
                EXPECT_EQ(text.substr(text.size() - std::min(text.size(), line.ending.size())), line.ending)
                    << text;
            }
        }
        EXPECT_EQ(outcome.out.find("Excludes"), std::string::npos) << outcome.out;
        std::istringstream lines(outcome.out);
        for (std::string text; std::getline(lines, text);) {
            EXPECT_LE(text.size(), 79u) << text;
        }
    }
    EXPECT_TRUE(names(dir.path()).empty());
}

}  // namespace
}  // namespace rijndael::test
