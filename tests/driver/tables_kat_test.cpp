// tablesKAT over variants of the project's table.128 in memory: what the
// reader ignores must not change the section, and the KEY lines repeat the
// key text as read while block lines are always upper case.
#include <cctype>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "cipher_api/cipher_implementation.h"
#include "driver/report.h"
#include "driver/sections.h"
#include "tests/support/files.h"

namespace rijndael {
namespace {

using test::readFile;

// Loaded once during static initialization and shared by the tests below. Each test edits its own
// copy, so the order in which they run does not matter.
const std::string Table128 = test::dataTable(128);

struct SectionRun {
    std::string report;
    std::string console;
};

// The table text is taken by value because fmemopen needs a writable buffer and the stream reads
// straight out of it. The copy has to stay alive until table.file is closed below.
SectionRun runSection(std::string tableText) {
    TableStream table;
    table.name = "table.128";
    table.file = fmemopen(tableText.data(), tableText.size(), "rb");
    ReportStream report;
    report.name = "report";
    report.file = std::tmpfile();
    // Capturing brackets just the tablesKAT call, so run.console holds what the section printed
    // and nothing else.
    testing::internal::CaptureStdout();
    tablesKAT(report, builtinCipher(), 128, 128, table);
    SectionRun run;
    run.console = testing::internal::GetCapturedStdout();
    std::fclose(table.file);
    // The stream was last written to, and C requires a repositioning call before it may be read.
    // It also moves back to the first byte.
    std::rewind(report.file);
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(report.file)) != EOF;) run.report += static_cast<char>(c);
    std::fclose(report.file);
    return run;
}

std::string lowerCase(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(TablesKAT, WritesTheSectionAndItsConsoleLine) {
    ASSERT_FALSE(Table128.empty());
    const SectionRun run = runSection(Table128);
    EXPECT_EQ(run.console, "Executing Tables KAT (key 128):  done.\r\n");
    // Two empty lines between the KEYSIZE line and the first I line.
    const std::string start = "\r\n==========\r\n\r\nKEYSIZE=128\r\n\r\n\r\nI=1\r\n";
    EXPECT_EQ(run.report.substr(0, start.size()), start);
    const std::vector<std::string> lines = test::splitCrLf(run.report);
    // Header of 5 lines, then 128 records of 5 lines, then what follows the last CR LF.
    EXPECT_EQ(lines.size(), 5u + 128u * 5u + 1u);
    // An empty last piece means the report ends with CR LF.
    EXPECT_EQ(lines.back(), "");
}

TEST(TablesKAT, IgnoresWhatTheReaderSkips) {
    const std::string reference = runSection(Table128).report;
    // Drops the two characters CR LF of the last record and nothing of its bytes.
    std::string withoutLastLineEnd = Table128.substr(0, Table128.size() - 2);
    // The extra lines come after a full table, so they can only matter if reading goes on past
    // record 128.
    std::string withExtraLines = Table128 + "not a record\r\n" + Table128;
    std::string withDigitSeparators = Table128;
    for (std::size_t start = 0; start < withDigitSeparators.size();) {
        // A line is 32 key digits, then 16 groups of one separator and two digits. The separators
        // are at columns 32, 35, ... 77, and an 'F' there would spoil a reader that scans for
        // digits instead of using positions.
        for (int j = 0; j < 16; ++j) withDigitSeparators[start + 32 + 3 * static_cast<std::size_t>(j)] = 'F';
        // Steps to the next line. After the last one start equals the size and the loop ends,
        // which relies on the table ending with CR LF.
        start = withDigitSeparators.find("\r\n", start) + 2;
    }
    std::string withTrailingText = Table128;
    // The step of 7 passes the 5 inserted characters and the CR LF. A smaller step would find the
    // same line end again and insert without end.
    for (std::size_t at = 0; (at = withTrailingText.find("\r\n", at)) != std::string::npos; at += 7) {
        withTrailingText.insert(at, " note");
    }
    const struct {
        const char* name;
        const std::string& text;
    } cases[] = {
        {"record 128 without line end", withoutLastLineEnd},
        {"more than 128 lines", withExtraLines},
        {"hexadecimal digits as separators", withDigitSeparators},
        {"text after the bytes", withTrailingText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as a bool, so a failure names the case instead of printing two whole reports.
        EXPECT_TRUE(runSection(c.text).report == reference);
    }
}

TEST(TablesKAT, LowerCaseDigitsKeepTheirCaseOnlyInTheKeyLines) {
    const std::string reference = runSection(Table128).report;
    const std::string lower = runSection(lowerCase(Table128)).report;
    const std::vector<std::string> expected = test::splitCrLf(reference);
    const std::vector<std::string> got = test::splitCrLf(lower);
    ASSERT_EQ(got.size(), expected.size());
    int keyLines = 0;
    for (std::size_t n = 0; n < got.size(); ++n) {
        // rfind with position 0 is a starts-with test. The KEYSIZE= line does not match, since its
        // fourth character is not '='.
        if (expected[n].rfind("KEY=", 0) == 0) {
            ++keyLines;
            EXPECT_EQ(got[n], "KEY=" + lowerCase(expected[n].substr(4)));
        } else {
            EXPECT_EQ(got[n], expected[n]);
        }
    }
    // Guards against the KEY branch passing merely because no line reached it.
    EXPECT_EQ(keyLines, 128);
}

}  // namespace
}  // namespace rijndael
