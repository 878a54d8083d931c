// What the subcommands say: the helper's prefix, escaping and failed-call
// form, then the real program in a fresh directory for every message the
// helper makes one form of (exit code, standard error whole, and what
// standard output must or must not hold).
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

// Checks the wording of messages at two levels. The string helpers are called directly first, with
// bytes that need escaping and with errno values. Then a table of command lines is run against the
// built program, each row in a temporary directory of its own after the row's setUp has made its
// files. Exit code and standard error must match exactly, while standard output is only searched
// for a part that must or must not be there.
TEST(MessageHelper, PrefixEscapingAndFailedCalls) {
    EXPECT_EQ(messagePrefix("cavp"), "rijndael-vectors cavp: ");
    EXPECT_EQ(messagePrefix(""), "rijndael-vectors: ");
    // The explicit length 6 keeps the final zero byte, which construction from a plain C string
    // would drop. The backslash is escaped too, so one in a name cannot be taken for the start of
    // an escape.
    EXPECT_EQ(echoed(std::string("x\x1By\\z\0", 6)), "x\\x1By\\x5Cz\\x00");
    EXPECT_EQ(failedCall(ENOENT), "No such file or directory");
    EXPECT_EQ(cannotRead("a\nb", EISDIR), "a\\x0Ab: cannot read: Is a directory");
}

// Rows fill the first four fields in order and stop where they need no more; the empty defaults
// after them ask for no further check or preparation.
struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string err;  // standard error, whole
    int exitCode;
    // Left empty, it is found at position 0 of whatever was printed, so the check passes.
    std::string outHas{};                               // a part of standard output
    // Left empty, it has to be skipped by the loop, since a search for it would succeed in every
    // output.
    std::string outLacks{};                             // what standard output must not hold
    std::vector<std::string> environment{};             // "NAME=value"
    // Called once the directory exists and before the program starts.
    std::function<void(const test::TempDir&)> setUp{};  // files to make first
};

const std::string Builtin = RIJNDAEL_BUILTIN_PLUGIN;
const std::string Roundless = RIJNDAEL_ROUNDLESS_PLUGIN;
const std::string SboxWrong = RIJNDAEL_SBOX_WRONG_PLUGIN;
// One control byte between two letters. The hexadecimal escape ends by itself because y is no
// hexadecimal digit.
const std::string Escape = "x\x1By";

// Puts a directory where a file is expected, so the name exists and the message must give the
// other reason, "Is a directory".
void makeDirectory(const test::TempDir& dir, const std::string& name) {
    std::filesystem::create_directory(dir.file(name));
}

TEST(SubcommandMessages, OneVoiceForEveryCase) {
    const std::string missing = ": cannot read: No such file or directory\n";
    const std::string isDir = ": cannot read: Is a directory\n";
    // Twenty digits, as many as 2^64 - 1 = 18446744073709551615 has, so counting digits is not
    // enough to refuse it.
    const std::string hugeSeed = "99999999999999999999";
    // Ends just before the subcommand's name; the rows of test and cavp add their own ending,
    // which holds the rest of the sentence to the same words.
    const std::string seedTooLarge = "rijndael-vectors: --seed: '" + hugeSeed +
                                     "' is larger than 2^64 - 1, the largest seed (see 'rijndael-vectors ";
    // Rows with exit code 2 expect their message on standard error; those with 0 or 1 expect
    // standard error empty and look for their text on standard output.
    const Case cases[] = {
        {"cavp echoes its output directory escaped",
         {"cavp", "-o", Escape, "--seed", "1"},
         "",
         0,
         "36 files written to x\\x1By\n"},
        {"test --rsp of a missing file",
         {"test", Builtin, "--rsp", "missing.rsp"},
         "rijndael-vectors test: missing.rsp" + missing,
         2},
        {"test --rsp of a directory",
         {"test", Builtin, "--rsp", "dir.rsp"},
         "rijndael-vectors test: dir.rsp" + isDir,
         2,
         "",
         "",
         {},
         [](const test::TempDir& d) { makeDirectory(d, "dir.rsp"); }},
        {"check of a missing response file",
         {"check", "missing.rsp"},
         "rijndael-vectors check: missing.rsp" + missing,
         2},
        {"check of a missing report",
         {"check", "missing.txt"},
         "rijndael-vectors check: missing.txt" + missing,
         2},
        {"check of a missing report with an escape in its name",
         {"check", "a" + Escape + ".txt"},
         "rijndael-vectors check: ax\\x1By.txt" + missing,
         2},
        {"check of a directory named as a response file",
         {"check", "dir.rsp"},
         "rijndael-vectors check: dir.rsp" + isDir,
         2,
         "",
         "",
         {},
         [](const test::TempDir& d) { makeDirectory(d, "dir.rsp"); }},
        {"respond of a missing request",
         {"respond", "missing.req", "-o", "out"},
         "rijndael-vectors respond: missing.req" + missing,
         2},
        {"respond of a directory says why",
         {"respond", "dir", "-o", "out"},
         "rijndael-vectors respond: dir" + isDir,
         2,
         "",
         "",
         {},
         [](const test::TempDir& d) { makeDirectory(d, "dir"); }},
        {"test --seed too large", {"test", "--seed", hugeSeed, Builtin}, seedTooLarge + "test --help')\n", 2},
        {"cavp --seed too large, in the same words",
         {"cavp", "-o", "set", "--seed", hugeSeed},
         seedTooLarge + "cavp --help')\n",
         2},
        {"test --json with an empty path",
         {"test", "--json", "", Builtin},
         "rijndael-vectors: --json: an empty path names no file (see 'rijndael-vectors test --help')\n",
         2},
        {"test of ecb_iv.txt alone without round states",
         {"test", Roundless, "-f", "ecb_iv", "-k", "128"},
         "rijndael-vectors test: the plug-in gives no round states, so ecb_iv.txt, the only file chosen, "
         "cannot be tested\n",
         2},
        {"a differing ecb_iv.txt has no later records to count",
         {"test", SboxWrong, "-f", "ecb_iv", "-k", "128", "-b", "128", "--random", "0"},
         "",
         1,
         "ecb_iv.txt, 128-bit key: DIFFERS",
         "further records"},
        {"SOURCE_DATE_EPOCH that is no count of seconds",
         {"cavp", "-o", "set"},
         "rijndael-vectors cavp: SOURCE_DATE_EPOCH='abc' is not a count of seconds\n",
         2,
         "",
         "",
         {"SOURCE_DATE_EPOCH=abc"}},
        {"the report run keeps its own message, on the console, without a prefix",
         {"-o", "reports", "--no-wait", "-q"},
         "",
         1,
         "Table Known Answer test expects file table.128\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each row keeps files made for one, such as dir.rsp, out of the next.
        test::TempDir dir("messages");
        ASSERT_FALSE(dir.path().empty());
        if (c.setUp) c.setUp(dir);
        test::Launch launch{RIJNDAEL_PROGRAM, c.args};
        // Arguments such as missing.rsp are relative, so they are looked up here and the expected
        // messages need no temporary path.
        launch.workingDirectory = dir.path();
        launch.setEnvironment = c.environment;
        const test::Outcome outcome = test::run(launch);
        // Comes before the exit code is compared, which means something only for a program that
        // ended by itself.
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.describe();
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_NE(outcome.out.find(c.outHas), std::string::npos) << outcome.out;
        if (!c.outLacks.empty()) {
            EXPECT_EQ(outcome.out.find(c.outLacks), std::string::npos) << outcome.out;
        }
    }
}

}  // namespace
}  // namespace rijndael
