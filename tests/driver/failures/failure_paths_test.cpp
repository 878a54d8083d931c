// The real program in a fresh directory for each way a run can fail: the
// message on the console, exit code 1, the files written so far, and no file
// after the one that failed (files of later names that already exist stay as
// they are). These runs stop within the known-answer files, so each takes a
// fraction of a second.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {
namespace {

namespace fs = std::filesystem;

const std::string VariableKeyDone = doneLines(VariableKeyKat);
const std::string VariableTextDone = doneLines(VariableTextKat);

std::string tableKey(int keyLen, int record) {
    return splitCrLf(dataTable(keyLen))[static_cast<std::size_t>(record - 1)].substr(
        0, static_cast<std::size_t>(keyLen / 4));
}

// Replaces the character at `column` (from 0) of record `record` (from 1).
std::string withCharacter(std::string table, int record, std::size_t column, char c) {
    std::size_t start = 0;
    for (int n = 1; n < record; ++n) start = table.find("\r\n", start) + 2;
    table[start + column] = c;
    return table;
}

// What a name in the run directory stands for, without reading through a
// link (the link to /dev/full would never end).
std::string describe(const std::string& path) {
    if (fs::is_symlink(path)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(path)) return "directory";
    if (!fs::exists(path)) return "nothing";
    return "file: " + readFile(path);
}

Outcome runProgram(const std::string& runDir, bool stdinClosed) {
    Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.workingDirectory = runDir;
    launch.input = stdinClosed ? StandardInput::Closed : StandardInput::Null;
    launch.timeout = std::chrono::seconds(120);
    return run(launch);
}

struct FailureCase {
    const char* name;
    std::function<void(const std::string& runDir)> setUp;  // after the three tables are copied
    std::string console;
    std::vector<std::string> complete;     // reports that end with their closing rule
    std::string partial;                   // the report being written when the run stopped
    std::vector<std::string> partialTail;  // its last lines (each a prefix), then CR LF at the end
    std::vector<std::string> untouched;    // names that must hold what set-up left there
    bool stdinClosed = false;
};

class FailurePaths : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }

    void check(const FailureCase& c) {
        SCOPED_TRACE(c.name);
        const std::string run = dir_.file(c.name);
        fs::create_directories(run + "/run");
        for (const int keyLen : {128, 192, 256}) {
            writeFile(run + "/run/table." + std::to_string(keyLen), dataTable(keyLen));
        }
        c.setUp(run + "/run");
        std::vector<std::string> before;
        for (const std::string& name : c.untouched) before.push_back(describe(run + "/run/" + name));

        const Outcome result = runProgram(run + "/run", c.stdinClosed);
        EXPECT_TRUE(result.exited) << result.describe();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, c.console);
        // The hint of a table for a shorter block is for -b alone: 128-bit
        // blocks are the shortest.
        EXPECT_EQ(result.err, "");

        bool reached = false;  // past the report that failed: nothing more may exist
        for (const std::string& name : ReportNames) {
            SCOPED_TRACE(name);
            const std::string path = run + "/run/" + name;
            bool untouched = false;
            for (std::size_t n = 0; n < c.untouched.size(); ++n) {
                if (c.untouched[n] == name) {
                    untouched = true;
                    EXPECT_EQ(describe(path), before[n]);
                }
            }
            if (untouched) {
                reached = true;
                continue;
            }
            const bool isComplete = std::find(c.complete.begin(), c.complete.end(), name) != c.complete.end();
            if (isComplete) {
                EXPECT_FALSE(reached);
                const std::string text = readFile(path);
                EXPECT_EQ(text.substr(text.size() - 14), "\r\n\r\n==========");
            } else if (name == c.partial) {
                reached = true;
                const std::string text = readFile(path);
                ASSERT_GE(text.size(), 2u);
                EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
                const std::vector<std::string> lines = splitCrLf(text);
                ASSERT_GE(lines.size(), c.partialTail.size() + 1);
                const std::size_t first = lines.size() - 1 - c.partialTail.size();
                for (std::size_t n = 0; n < c.partialTail.size(); ++n) {
                    EXPECT_EQ(lines[first + n].substr(0, c.partialTail[n].size()), c.partialTail[n]);
                }
            } else {
                reached = true;
                EXPECT_FALSE(fs::exists(path)) << "created after the failure";
            }
        }
    }

    TempDir dir_{"failure-paths"};
};

// The last record of a Tables KAT section that reached the file.
std::vector<std::string> tailAfterRecord(int keyLen, int record) {
    return {"I=" + std::to_string(record), "KEY=" + tableKey(keyLen, record), "PT=", "CT="};
}

TEST_F(FailurePaths, MissingOrUnusableTableFiles) {
    const FailureCase cases[] = {
        {"table.192 missing",
         [](const std::string& run) {
             fs::remove(run + "/table.192");
             writeFile(run + "/ecb_iv.txt", "stale intermediate values");
             writeFile(run + "/cbc_d_m.txt", "stale");
         },
         VariableKeyDone + VariableTextDone + doneLines("Tables KAT", {128}) +
             "Table Known Answer test expects file table.192\r\n" + Prompt,
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(128, 128),
         {"ecb_iv.txt", "cbc_d_m.txt"}},
        {"table.192 missing, standard input closed",
         [](const std::string& run) { fs::remove(run + "/table.192"); },
         VariableKeyDone + VariableTextDone + doneLines("Tables KAT", {128}) +
             "Table Known Answer test expects file table.192\r\n" + Prompt,
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(128, 128),
         {},
         true},
        {"table.128 is a directory",
         [](const std::string& run) {
             fs::remove(run + "/table.128");
             fs::create_directory(run + "/table.128");
         },
         VariableKeyDone + VariableTextDone + "Table Known Answer test expects file table.128\r\n" + Prompt,
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         {"   All these tables are tested.", "", "=========================", "",
          "FILENAME:  \"ecb_tbl.txt\"", "", "Electronic Codebook (ECB) Mode", "Tables Known Answer Tests", "",
          "Algorithm Name: Rijndael", "Principal Submitter: Mira Tollens"},
         {}},
        {"table.256 with a letter G in record 70",
         [](const std::string& run) {
             writeFile(run + "/table.256", withCharacter(dataTable(256), 70, 64 + 3 * 4 + 2, 'G'));
         },
         VariableKeyDone + VariableTextDone + doneLines("Tables KAT", {128, 192}) +
             "Executing Tables KAT (key 256): table.256, record 70: '$" +
             dataTable(256).substr(69 * 114 + 64 + 3 * 4 + 1, 1) + "G' is not a valid integer value\r\n",
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(256, 69),
         {}},
        {"table.128 with LF-only line ends",
         [](const std::string& run) {
             std::string table = dataTable(128);
             for (std::size_t at; (at = table.find("\r\n")) != std::string::npos;) table.erase(at, 1);
             writeFile(run + "/table.128", table);
         },
         VariableKeyDone + VariableTextDone +
             "Executing Tables KAT (key 128): table.128, record 2: '$\\x1A\\x1A' is not a valid integer value\r\n",
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(128, 1),
         {}},
        {"table.128 cut short in record 100",
         [](const std::string& run) {
             writeFile(run + "/table.128", dataTable(128).substr(0, 99 * 82 + 50));
         },
         VariableKeyDone + VariableTextDone +
             "Executing Tables KAT (key 128): table.128, record 100: '$\\x1A\\x1A' is not a valid integer value\r\n",
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(128, 99),
         {}},
        {"table.192 with a key text that is not hexadecimal in record 3",
         [](const std::string& run) {
             writeFile(run + "/table.192", withCharacter(dataTable(192), 3, 5, 'Z'));
         },
         VariableKeyDone + VariableTextDone + doneLines("Tables KAT", {128}) +
             "Executing Tables KAT (key 192): table.192, record 3: the key text '" +
             withCharacter(tableKey(192, 3), 1, 5, 'Z') + "' is not hexadecimal (makeKey error -2)\r\n" +
             Prompt,
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(192, 2),
         {}},
        // A NUL first would make makeKey fall back to the previous record's key.
        {"table.128 with a key text starting with NUL in record 5",
         [](const std::string& run) {
             writeFile(run + "/table.128", withCharacter(dataTable(128), 5, 0, '\0'));
         },
         VariableKeyDone + VariableTextDone +
             "Executing Tables KAT (key 128): table.128, record 5: the key text '\\x00" +
             tableKey(128, 5).substr(1) + "' is not hexadecimal (makeKey error -2)\r\n" + Prompt,
         {"ecb_vk.txt", "ecb_vt.txt"},
         "ecb_tbl.txt",
         tailAfterRecord(128, 4),
         {}},
    };
    for (const FailureCase& c : cases) check(c);
}

TEST_F(FailurePaths, ReportsThatCannotBeWritten) {
    const FailureCase cases[] = {
        {"ecb_iv.txt is a directory",
         [](const std::string& run) { fs::create_directory(run + "/ecb_iv.txt"); },
         VariableKeyDone + VariableTextDone + doneLines("Tables KAT", {128, 192, 256}) +
             "Cannot create report file ecb_iv.txt: Is a directory\r\n" + Prompt,
         {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt"},
         "",
         {},
         {"ecb_iv.txt"}},
        {"ecb_vt.txt leads to a full device",
         [](const std::string& run) { fs::create_symlink("/dev/full", run + "/ecb_vt.txt"); },
         VariableKeyDone + "Cannot write report file ecb_vt.txt: No space left on device\r\n" + Prompt,
         {"ecb_vk.txt"},
         "",
         {},
         {"ecb_vt.txt"}},
    };
    for (const FailureCase& c : cases) check(c);
}

// The output directory is made before anything else is written; where it
// cannot be (a path below /proc, which takes no new directory even from the
// superuser), the run ends there, after the self-test and before any report.
// The message names the path in full, however long, escaped as every echoed
// input is (a backslash and a control byte as \xNN), then the reason.
TEST_F(FailurePaths, AnOutputDirectoryThatCannotBeMade) {
    const std::string longName = "lo\\ng\x01" + std::string(4994, 'x');
    struct Case {
        std::string output;
        std::string shown;
        const char* reason;
    };
    const Case cases[] = {
        {"/proc/rijndael-vectors-test/reports", "/proc/rijndael-vectors-test/reports",
         "No such file or directory"},
        {longName, "lo\\x5Cng\\x01" + std::string(4994, 'x'), "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.substr(0, 40));
        Launch launch;
        launch.program = RIJNDAEL_PROGRAM;
        launch.args = {"--builtin-tables", "-o", c.output};
        launch.workingDirectory = dir_.path();
        launch.timeout = std::chrono::seconds(60);
        const Outcome result = run(launch);
        EXPECT_TRUE(result.exited) << result.describe();
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out,
                  "Cannot create output directory " + c.shown + ": " + c.reason + "\r\n" + Prompt);
        EXPECT_TRUE(fs::is_empty(dir_.path()));
    }
    EXPECT_FALSE(fs::exists("/proc/rijndael-vectors-test"));
}

TEST_F(FailurePaths, ATableFileThatCannotBeOpened) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not stop the superuser";
    }
    const FailureCase c = {
        "table.256 without read permission",
        [](const std::string& run) { fs::permissions(run + "/table.256", fs::perms::none); },
        VariableKeyDone + VariableTextDone + doneLines("Tables KAT", {128, 192}) +
            "Cannot open table file table.256: Permission denied\r\n" + Prompt,
        {"ecb_vk.txt", "ecb_vt.txt"},
        "ecb_tbl.txt",
        tailAfterRecord(192, 128),
        {}};
    check(c);
}

}  // namespace
}  // namespace rijndael::test
