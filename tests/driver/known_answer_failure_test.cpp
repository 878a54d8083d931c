// The checks of the variable-key KAT and of the start-up self-test, over a
// stand-in cipher that fails on demand: each failure writes its message on
// the console line, prompts, and ends the process with exit code 1; the
// report keeps what was flushed before.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "driver/report.h"
#include "driver/sections.h"
#include "driver/self_test.h"
#include "tests/stand_in/stand_in_cipher.h"
#include "tests/support/bytes.h"
#include "tests/support/console_texts.h"
#include "tests/support/files.h"

namespace rijndael {
namespace {

using test::Prompt;
using test::readFile;
using test::splitCrLf;

class KnownAnswerFailureDeathTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    test::TempDir tempDir_{"kat-failure"};
    const std::string& dir_ = tempDir_.path();
};

// The XOR stand-in with one fault.
stand_in::Script xorWith(const stand_in::Fault& fault) {
    return {stand_in::Cipher::Xor, {fault}};
}

// The child process (forked: it sees the parent's paths) gets standard input
// at its end and writes the console into `console`; when it cannot, it ends
// with 3, an exit code no test expects.
void redirectConsole(const std::string& console) {
    if (std::freopen("/dev/null", "r", stdin) == nullptr ||
        std::freopen(console.c_str(), "w", stdout) == nullptr)
        std::_Exit(3);
}

TEST_F(KnownAnswerFailureDeathTest, VariableKeyChecksEveryRecord) {
    const std::string progress = "Executing Variable-Key KAT (key 128): ";
    const struct {
        const char* name;
        stand_in::Script script;
        std::string message;
        int lastRecordInReport;  // whose CT line is the last line flushed
    } cases[] = {
        {"makeKey for encryption of record 3",
         xorWith({.call = stand_in::Call::MakeKey, .at = 5, .result = -2}), "makeKey error -2", 2},
        {"cipherInit of record 2", xorWith({.call = stand_in::Call::CipherInit, .at = 2, .result = -4}),
         "cipherInit error -4", 1},
        {"blockEncrypt of record 4", xorWith({.call = stand_in::Call::BlockEncrypt, .at = 4, .result = -5}),
         "blockEncrypt error -5", 3},
        {"decryption of record 6 is not zero",
         xorWith({.call = stand_in::Call::BlockDecrypt, .at = 6, .spoil = true}),
         "record 6: decryption gives 01010101010101010101010101010101, not the all-zero plaintext", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string console = dir_ + "/console.txt";
        const std::string path = dir_ + "/ecb_vk.txt";
        EXPECT_EXIT(
            {
                redirectConsole(console);
                stand_in::setScript(c.script);
                ReportStream report;
                openReport(report, path.c_str());
                variableKeyKAT(report, stand_in::implementation(), 128, 128);
            },
            testing::ExitedWithCode(1), "");
        EXPECT_EQ(readFile(console), progress + c.message + "\r\n" + Prompt);
        // The file ends with the CT line of the last record flushed.
        const std::vector<std::string> lines = splitCrLf(readFile(path));
        ASSERT_GE(lines.size(), 4u);
        const int i = c.lastRecordInReport - 1;
        std::string key(32, '0');
        key[static_cast<std::size_t>(i / 4)] = "8421"[i % 4];
        EXPECT_EQ(lines[lines.size() - 4], "I=" + std::to_string(c.lastRecordInReport));
        EXPECT_EQ(lines[lines.size() - 3], "KEY=" + key);
        EXPECT_EQ(lines[lines.size() - 2].substr(0, 3), "CT=");
        EXPECT_EQ(lines.back(), "");
    }
}

TEST_F(KnownAnswerFailureDeathTest, SelfTestMismatchEndsTheRunBeforeAnyFile) {
    const std::string console = dir_ + "/console.txt";
    const std::string run = dir_ + "/run";
    std::filesystem::create_directory(run);
    EXPECT_EXIT(
        {
            redirectConsole(console);
            stand_in::setScript({stand_in::Cipher::Xor, {}});
            if (chdir(run.c_str()) != 0) std::_Exit(2);
            runSelfTest(stand_in::implementation());
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    // The stand-in XORs with 0x5A instead of encrypting.
    test::Bytes got(Fips197Examples[0].plaintext, Fips197Examples[0].plaintext + 16);
    for (std::uint8_t& b : got) b ^= 0x5A;
    EXPECT_EQ(readFile(console), "Self-test of the cipher failed: FIPS-197 C.1 (AES-128): encryption gives " +
                                     test::toUpperHex(got) +
                                     ", expected 69C4E0D86A7B0430D8CDB78070B4C55A\r\n" + Prompt);
    EXPECT_TRUE(std::filesystem::is_empty(run)) << "no file is created";
}

}  // namespace
}  // namespace rijndael
