// The rows of the failure table that need more than a changed file to show:
// a table file the system refuses to open or to read even for the superuser,
// a file-size limit that cuts a report part way or inside its closing rule,
// and a cipher that is wrong (the program over the stand-in cipher,
// rijndael-vectors-stand-in, scripted to spoil the results of the real cipher).
// Each case runs the program in a fresh directory with standard input at its
// end and checks how it ends, the whole console text, and every file left in
// the directory.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/aes_oracle.h"
#include "tests/support/bytes.h"
#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {
namespace {

namespace fs = std::filesystem;

const std::string KnownAnswerDone = knownAnswerDoneLines();

// The real program, standard input at its end.
Launch realProgram() {
    Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.ignoredSignals = {SIGXFSZ};  // as with `trap "" XFSZ` in a shell
    launch.timeout = std::chrono::seconds(120);
    return launch;
}

// The real program under a file-size limit, with SIGXFSZ ignored or at its default.
Launch withFileSizeLimit(rlim_t bytes, bool ignoreFileSizeSignal) {
    Launch launch = realProgram();
    launch.limits = {{RLIMIT_FSIZE, bytes}};
    if (!ignoreFileSizeSignal) launch.ignoredSignals.clear();
    return launch;
}

// The program over the stand-in cipher with this script (stand_in_cipher.h).
Launch overStandIn(const std::string& script) {
    Launch launch = realProgram();
    launch.program = RIJNDAEL_STAND_IN_PROGRAM;
    launch.setEnvironment = {"RIJNDAEL_STAND_IN=" + script};
    return launch;
}

// The lines a record of the Tables KAT writes, from the empty line before its
// I line to the CR LF of its CT line, with the blocks from libcrypto's AES.
std::string tablesRecord(int keyLen, int record) {
    const std::size_t keyDigits = std::size_t(keyLen / 4);
    const std::size_t lineLength = keyDigits + 3 * 16 + 2;
    const std::string line = dataTable(keyLen).substr(std::size_t(record - 1) * lineLength, lineLength - 2);
    const std::string keyText = line.substr(0, keyDigits);
    std::string blockText;
    for (std::size_t j = 0; j < 16; ++j) blockText += line.substr(keyDigits + 3 * j + 1, 2);
    const bool encrypting = record <= 64;
    const std::string result = toUpperHex(opensslEcb(
        encrypting ? AesDirection::Encrypt : AesDirection::Decrypt, fromHex(keyText), fromHex(blockText)));
    return "\r\nI=" + std::to_string(record) + "\r\nKEY=" + keyText +
           "\r\nPT=" + (encrypting ? blockText : result) + "\r\nCT=" + (encrypting ? result : blockText) +
           "\r\n";
}

// The complete variable-key and variable-text reports and the start of the
// tables report, from a run of the real program that stops at the first table
// file because it is missing.
struct Reference {
    std::string variableKey;
    std::string variableText;
    std::string tablesTitle;
};

class LimitsAndFaults : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        const std::string run = makeRunDir("reference");
        fs::remove(run + "/table.128");
        Launch launch = realProgram();
        launch.workingDirectory = run;
        const Outcome ending = test::run(launch);
        ASSERT_TRUE(ending.exited) << ending.describe();
        ASSERT_EQ(ending.exitCode, 1);
        reference_ = {readFile(run + "/ecb_vk.txt"), readFile(run + "/ecb_vt.txt"),
                      readFile(run + "/ecb_tbl.txt")};
        ASSERT_EQ(reference_.variableKey.substr(reference_.variableKey.size() - 12), "\r\n==========");
    }
    // A fresh run directory with the project's three table files.
    std::string makeRunDir(const std::string& name) {
        const std::string run = dir_.file(name) + "/run";
        fs::create_directories(run);
        for (const int keyLen : {128, 192, 256}) {
            writeFile(run + "/table." + std::to_string(keyLen), dataTable(keyLen));
        }
        return run;
    }

    struct Case {
        const char* name;
        std::function<void(const std::string& run)> setUp;  // after the table files are in place
        Launch launch;
        std::string console;
        // Every report file the run leaves, with what it must hold: the whole
        // text, or (for names in `tails`) the text it must end with.
        std::map<std::string, std::string> files;
        std::map<std::string, std::string> tails;
    };

    void check(const Case& c) {
        SCOPED_TRACE(c.name);
        const std::string run = makeRunDir(c.name);
        c.setUp(run);
        Launch launch = c.launch;
        launch.workingDirectory = run;
        const Outcome ending = test::run(launch);
        EXPECT_TRUE(ending.exited) << ending.describe();
        EXPECT_EQ(ending.exitCode, 1);
        EXPECT_EQ(ending.out, c.console);

        std::map<std::string, std::string> left;
        for (const auto& entry : fs::directory_iterator(run)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("table.", 0) != 0) left[name] = readFile(entry.path().string());
        }
        for (const auto& [name, text] : left) {
            SCOPED_TRACE(name);
            if (c.files.count(name) != 0) {
                EXPECT_EQ(text.size(), c.files.at(name).size());
                EXPECT_TRUE(text == c.files.at(name)) << "differs from the expected text";
            } else if (c.tails.count(name) != 0) {
                const std::string& tail = c.tails.at(name);
                ASSERT_GE(text.size(), tail.size());
                EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
            } else {
                ADD_FAILURE() << "left by the run, but not expected";
            }
        }
        for (const auto& expected : {c.files, c.tails}) {
            for (const auto& entry : expected)
                EXPECT_EQ(left.count(entry.first), 1u) << entry.first << " missing";
        }
    }

    TempDir dir_{"limits-and-faults"};
    Reference reference_;
};

void noSetUp(const std::string&) {}

// Opening /proc/self/mem works, and reading it at offset 0 fails with EIO
// (page 0 is never mapped); /proc/sys/vm/drop_caches is a regular file that
// no one may read, the superuser included.
bool readFailsWithEio(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    errno = 0;
    const bool failed = std::fgetc(file) == EOF && std::ferror(file) && errno == EIO;
    std::fclose(file);
    return failed;
}

TEST_F(LimitsAndFaults, TableFilesTheSystemRefuses) {
    if (!readFailsWithEio("/proc/self/mem") || std::fopen("/proc/sys/vm/drop_caches", "rb") != nullptr) {
        GTEST_SKIP() << "this system's /proc does not refuse as expected";
    }
    const std::string tablesKatStart = "Executing Tables KAT (key 128): ";
    const Case cases[] = {
        {"table.128 that cannot be read",
         [](const std::string& run) {
             fs::remove(run + "/table.128");
             fs::create_symlink("/proc/self/mem", run + "/table.128");
         },
         realProgram(),
         KnownAnswerDone + tablesKatStart +
             "Cannot read table file table.128 at record 1: Input/output error\r\n" + Prompt,
         {{"ecb_vk.txt", reference_.variableKey},
          {"ecb_vt.txt", reference_.variableText},
          {"ecb_tbl.txt", reference_.tablesTitle + "\r\n==========\r\n\r\nKEYSIZE=128\r\n\r\n"}},
         {}},
        {"table.256 that cannot be opened, even by the superuser",
         [](const std::string& run) {
             fs::remove(run + "/table.256");
             fs::create_symlink("/proc/sys/vm/drop_caches", run + "/table.256");
         },
         realProgram(),
         KnownAnswerDone + doneLines("Tables KAT", {128, 192}) +
             "Cannot open table file table.256: Permission denied\r\n" + Prompt,
         {{"ecb_vk.txt", reference_.variableKey}, {"ecb_vt.txt", reference_.variableText}},
         {{"ecb_tbl.txt", tablesRecord(192, 127) + tablesRecord(192, 128)}}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(LimitsAndFaults, AFileSizeLimitCutsAReport) {
    const std::string& vk = reference_.variableKey;
    const long limitInside = 20 * 512;  // `ulimit -f 20` in sh counts 512-byte blocks
    const long limitInRule = long(vk.size()) - 5;
    ASSERT_LT(limitInside, limitInRule);
    const std::string firstSection = "Executing Variable-Key KAT (key 128): ";
    const Case cases[] = {
        {"limit inside ecb_vk.txt",
         noSetUp,
         withFileSizeLimit(rlim_t(limitInside), true),
         firstSection + "Cannot write report file ecb_vk.txt: File too large\r\n" + Prompt,
         // Up to the limit exactly: the last line is cut where the limit fell.
         {{"ecb_vk.txt", vk.substr(0, std::size_t(limitInside))}},
         {}},
        {"limit inside the closing rule of ecb_vk.txt",
         noSetUp,
         withFileSizeLimit(rlim_t(limitInRule), true),
         doneLines("Variable-Key KAT") + "Cannot close report file ecb_vk.txt: File too large\r\n" + Prompt,
         {{"ecb_vk.txt", vk.substr(0, std::size_t(limitInRule))}},
         {}},
    };
    for (const Case& c : cases) check(c);
}

// Started with SIGXFSZ at its default, the program ignores the signal itself,
// so the write that passes the limit fails with a message instead of the
// system ending the process silently.
TEST_F(LimitsAndFaults, FileSizeSignalAtItsDefault) {
    const long limit = 20 * 512;
    Case c{"limit with SIGXFSZ at its default",
           noSetUp,
           withFileSizeLimit(rlim_t(limit), false),
           "Executing Variable-Key KAT (key 128): Cannot write report file ecb_vk.txt: File too large\r\n" +
               Prompt,
           {{"ecb_vk.txt", reference_.variableKey.substr(0, std::size_t(limit))}},
           {}};
    check(c);
}

TEST_F(LimitsAndFaults, AWrongCipherIsStoppedBeforeItsReportsPassForGood) {
    const std::string zeros(32, '0');
    const std::string firstKey = "8" + std::string(63, '0');  // record 1 of the 256-bit variable-key section
    const Case cases[] = {
        // Nothing is created, and a report left by an earlier run stays as it was.
        {"one wrong ciphertext bit under 192-bit keys",
         [](const std::string& run) { writeFile(run + "/ecb_vk.txt", "an earlier run"); },
         overStandIn("reference blockEncrypt/key=192:spoil=15"),
         "Self-test of the cipher failed: FIPS-197 C.2 (AES-192): encryption gives "
         "DDA97CA4864CDFE06EAF70A0EC0D7190, expected DDA97CA4864CDFE06EAF70A0EC0D7191\r\n" +
             Prompt,
         {{"ecb_vk.txt", "an earlier run"}},
         {}},
        {"blockDecrypt refuses every call",
         noSetUp,
         overStandIn("reference blockDecrypt:return=-5"),
         "Self-test of the cipher failed: FIPS-197 C.1 (AES-128): blockDecrypt returned -5\r\n" + Prompt,
         {},
         {}},
        // Past the start-up check, the variable-key test's own check stops the run.
        {"one wrong bit of in-place decryptions under 256-bit keys",
         noSetUp,
         overStandIn("reference blockDecrypt/key=256/in-place:spoil=15"),
         doneLines("Variable-Key KAT", {128, 192}) +
             "Executing Variable-Key KAT (key 256): record 1: decryption gives "
             "00000000000000000000000000000001, not the all-zero plaintext\r\n" +
             Prompt,
         {},
         {{"ecb_vk.txt",
           "KEYSIZE=256\r\n\r\nPT=" + zeros + "\r\n\r\nI=1\r\nKEY=" + firstKey + "\r\nCT=" +
               toUpperHex(opensslEcb(AesDirection::Encrypt, fromHex(firstKey), fromHex(zeros))) + "\r\n"}}},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace rijndael::test
