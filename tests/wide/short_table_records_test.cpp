// A table file made for a shorter block than the run's: its records end
// before the B/8 bytes the reader takes, so the first record fails as a
// record cut short does, naming the file and the record, and the run ends at
// once with exit code 1. One line on standard error says what is most likely
// wrong. The known-answer files before the tables report are
// complete; the tables report holds its title and the first section header.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

struct Case {
    const char* blockBits;
    const char* tables;  // under data/
    const char* hint;    // the line on standard error
};

TEST(ShortTableRecords, ATableForAShorterBlockFailsAtItsFirstRecord) {
    const Case cases[] = {
        {"256", "",  // 128-bit-block tables
         "table.128, record 1 holds 16 block bytes where 256-bit blocks need 32: most likely a "
         "table file for 128-bit blocks"},
        {"192", "",
         "table.128, record 1 holds 16 block bytes where 192-bit blocks need 24: most likely a "
         "table file for 128-bit blocks"},
        {"256", "/block192",
         "table.128, record 1 holds 24 block bytes where 256-bit blocks need 32: most likely a "
         "table file for 192-bit blocks"},
    };
    for (const Case& c : cases) {
        const std::string tables = std::string(RIJNDAEL_DATA_DIR) + c.tables;
        SCOPED_TRACE(std::string("-b ") + c.blockBits + " -t " + tables);
        const test::TempDir dir("short-table-records");
        ASSERT_FALSE(dir.path().empty());
        test::Launch launch;
        launch.program = RIJNDAEL_PROGRAM;
        launch.args = {"-b", c.blockBits, "-t", tables, "-o", dir.path(), "--no-wait"};
        const test::Outcome outcome = test::run(launch);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1);

        // The separator of the missing byte is the CR of the line end; its two
        // digits are the LF, escaped in the message, and the first key digit
        // of record 2.
        const std::string record2 = test::splitCrLf(test::readFile(tables + "/table.128"))[1];
        EXPECT_TRUE(outcome.out.ends_with("Executing Tables KAT (key 128): table.128, record 1: '$\\x0A" +
                                          record2.substr(0, 1) + "' is not a valid integer value\r\n"))
            << outcome.out;
        EXPECT_EQ(outcome.out.find(test::Prompt), std::string::npos) << "no prompt after a bad table byte";
        EXPECT_EQ(outcome.err, std::string("rijndael-vectors: ") + c.hint + "\n");

        for (const char* complete : {"ecb_vk.txt", "ecb_vt.txt"}) {
            const std::string text = test::readFile(dir.file(complete));
            EXPECT_TRUE(text.ends_with("\r\n==========")) << complete << " is not complete";
        }
        const std::string tablesReport = test::readFile(dir.file("ecb_tbl.txt"));
        EXPECT_TRUE(tablesReport.ends_with("\r\n==========\r\n\r\nKEYSIZE=128\r\n\r\n")) << tablesReport;
        EXPECT_EQ(tablesReport.find("I=1"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir.file("ecb_iv.txt")));
    }
}

}  // namespace
}  // namespace rijndael
