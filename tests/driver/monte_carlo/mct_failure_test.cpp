// The checks of both Monte Carlo tests, run against a stand-in cipher
// (tests/stand_in/, adding one to every byte) that fails one chosen call: the message on the console line
// after the dots written so far, the prompt, exit code 1, and a report that
// keeps what was flushed before the failure. Also the number of set-up calls a
// whole section makes, and the form of every IV text the CBC test hands over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cipher_api/cipher_api.h"
#include "driver/report.h"
#include "driver/sections.h"
#include "tests/stand_in/stand_in_cipher.h"
#include "tests/support/files.h"
#include "tests/support/redirected_stdout.h"

namespace rijndael {
namespace {

using stand_in::Call;
using test::readFile;

constexpr char Zeros[] = "0000000000000000000000000000000000000000000000000000000000000000";

// The call that fails: the at-th of its kind returns `result`.
struct Plan {
    Call failing;
    long at;
    std::int32_t result;
};

stand_in::Script addOneFailing(const Plan& plan) {
    return {stand_in::Cipher::AddOne, {{.call = plan.failing, .at = plan.at, .result = plan.result}}};
}

struct Section {
    bool cbc;
    std::uint8_t direction;
    std::int32_t keyLen;
};

void runSection(ReportStream& report, const Section& section) {
    if (section.cbc) {
        cbcMCT(report, stand_in::implementation(), Zeros, section.keyLen, Zeros, Zeros, 128,
               section.direction);
    } else {
        ecbMCT(report, stand_in::implementation(), Zeros, section.keyLen, Zeros, 128, section.direction);
    }
}

std::string progressText(const Section& section) {
    return std::string("Executing ") + (section.cbc ? "CBC" : "ECB") + " MCT (" +
           (section.direction == DIR_ENCRYPT ? "ENCRYPT" : "DECRYPT") + ", key " +
           std::to_string(section.keyLen) + "): ";
}

class McFailureTest : public testing::Test {
protected:
    // In a directory of its own: other checkouts may run the same tests at once.
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        consolePath_ = dir_.file("console.txt");
        reportPath_ = dir_.file("report.txt");
    }

    // Runs the section in a child process with standard output in a file and
    // standard input at its end; returns what the console showed.
    std::string runToFailure(const Section& section, const Plan& plan) {
        stand_in::setScript(addOneFailing(plan));
        EXPECT_EXIT(runInChild(section), testing::ExitedWithCode(1), "");
        return readFile(consolePath_);
    }

    [[noreturn]] void runInChild(const Section& section) {
        if (std::freopen("/dev/null", "r", stdin) == nullptr ||
            std::freopen(consolePath_.c_str(), "wb", stdout) == nullptr)
            std::_Exit(3);  // not the failure's exit code 1
        ReportStream report{std::fopen(reportPath_.c_str(), "wb"), "report.txt"};
        runSection(report, section);
        std::fflush(stdout);
        std::_Exit(99);  // the section ended without failing
    }

    test::TempDir dir_{"mct-failure"};
    std::string consolePath_;
    std::string reportPath_;
};

TEST_F(McFailureTest, AFailingCallEndsTheRunWithItsMessageAfterTheDots) {
    struct Case {
        Section section;
        Plan plan;
        const char* dotsAndMessage;
    };
    const Case cases[] = {
        // CBC decryption checks as CBC encryption does.
        {{true, DIR_DECRYPT, 128},
         {Call::CipherInit, 3 * 10000 + 1, ERR_CIPHER_INSTANCE},
         "....cipherInit error -7"},
        {{true, DIR_DECRYPT, 256}, {Call::BlockDecrypt, 10000, 0}, ".blockDecrypt error 0"},
        {{true, DIR_DECRYPT, 192}, {Call::MakeKey, 2, ERR_KEY_MATERIAL}, "..makeKey error -2"},
        {{true, DIR_ENCRYPT, 128}, {Call::CipherInit, 1, ERR_CIPHER_MODE}, ".cipherInit error -4"},
        {{true, DIR_ENCRYPT, 192},
         {Call::BlockEncrypt, 399 * 10000 + 5, ERR_CIPHER_STATE},
         nullptr},  // 400 dots
        {{true, DIR_ENCRYPT, 256}, {Call::MakeKey, 1, ERR_KEY_INSTANCE}, ".makeKey error -3"},
        // ECB checks too.
        {{false, DIR_ENCRYPT, 128}, {Call::MakeKey, 400, ERR_KEY_MATERIAL}, nullptr},
        {{false, DIR_ENCRYPT, 192}, {Call::CipherInit, 2, ERR_CIPHER_MODE}, "..cipherInit error -4"},
        {{false, DIR_ENCRYPT, 256}, {Call::BlockEncrypt, 7, 256}, ".blockEncrypt error 256"},
        {{false, DIR_DECRYPT, 128},
         {Call::BlockDecrypt, 2 * 10000, ERR_KEY_MATERIAL},
         "..blockDecrypt error -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(progressText(c.section));
        const std::string message =
            c.dotsAndMessage != nullptr
                ? c.dotsAndMessage
                : std::string(400, '.') +
                      (c.plan.failing == Call::MakeKey ? "makeKey error -2" : "blockEncrypt error -5");
        EXPECT_EQ(runToFailure(c.section, c.plan),
                  progressText(c.section) + message + "\r\n* hit <enter> to exit...\r\n");
    }
}

// The report holds the records finished before the failure and the flushed
// lines of the failing record, and no closing line for it.
TEST_F(McFailureTest, TheReportKeepsWhatWasFlushedBeforeTheFailure) {
    const Section section{true, DIR_DECRYPT, 128};
    runToFailure(section, {Call::BlockDecrypt, 2 * 10000 + 1, ERR_CIPHER_STATE});
    const std::string report = readFile(reportPath_);
    ASSERT_EQ(report.rfind("\r\n==========\r\n\r\nKEYSIZE=128\r\n", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nI=1\r\n"), std::string::npos);
    const std::size_t lastRecord = report.find("\r\nI=2\r\n");
    ASSERT_NE(lastRecord, std::string::npos);
    const std::string tail = report.substr(lastRecord);
    EXPECT_EQ(tail.find("PT="), std::string::npos) << tail;
    EXPECT_EQ(tail.substr(tail.size() - 37, 3), "CT=") << tail;
    EXPECT_EQ(tail.find("\r\nI=3"), std::string::npos);
}

// makeKey once per record in both tests; cipherInit once per record in ECB and
// before every one of the 4,000,000 blocks in CBC, each time with exactly 32
// upper-case digits and a NUL.
TEST_F(McFailureTest, AWholeSectionSetsUpTheCipherAsOftenAsItsLayoutSays) {
    for (const Section section : {Section{false, DIR_ENCRYPT, 192}, Section{false, DIR_DECRYPT, 128},
                                  Section{true, DIR_ENCRYPT, 256}, Section{true, DIR_DECRYPT, 192}}) {
        SCOPED_TRACE(progressText(section));
        stand_in::setScript({stand_in::Cipher::AddOne, {}});
        {
            const test::RedirectedStdout console(consolePath_);
            ReportStream report{std::fopen(reportPath_.c_str(), "wb"), "report.txt"};
            runSection(report, section);
            std::fclose(report.file);
        }
        const stand_in::Counts counts = stand_in::counts();
        EXPECT_EQ(counts.makeKey, 400);
        EXPECT_EQ(counts.cipherInit, section.cbc ? 4000000 : 400);
        EXPECT_EQ(section.direction == DIR_ENCRYPT ? counts.blockEncrypt : counts.blockDecrypt, 4000000);
        EXPECT_EQ(counts.ivTextsNotUpperHex, 0);

        const std::string console = readFile(consolePath_);
        const std::string start = progressText(section) + std::string(400, '.') + " done (";
        EXPECT_EQ(console.substr(0, start.size()), start);
        ASSERT_GE(console.size(), start.size() + 4);
        EXPECT_EQ(console.substr(console.size() - 4), ").\r\n");
    }
}

}  // namespace
}  // namespace rijndael
