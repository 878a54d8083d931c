// `rijndael-vectors check` over the program's own 256-bit-block set: the
// block length comes from the digits of the block lines, and every value
// holds. Then a JSON document of that set (its fixture run wrote them with
// --json) that does not agree with the report beside it, as a failed run
// could leave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

const std::string Block256Dir = RIJNDAEL_BLOCK256_RUN_DIR;

test::Outcome check(const std::vector<std::string>& args, const std::string& directory = {}) {
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"check"};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.workingDirectory = directory;
    return test::run(launch);
}

// The text reports by name: the directory would stand for the documents too,
// and checking those as well would double the cost of this test.
TEST(CheckWideSet, TheProgramsOwn256BitReportsHoldEveryValue) {
    std::vector<std::string> args = {"--strict"};
    std::string expected;
    for (const char* name : {"ecb_vk.txt", "ecb_vt.txt", "ecb_tbl.txt", "ecb_iv.txt", "ecb_e_m.txt",
                             "ecb_d_m.txt", "cbc_e_m.txt", "cbc_d_m.txt"}) {
        args.push_back(Block256Dir + "/" + name);
        expected += args.back() + ": ok\n";
    }
    const test::Outcome outcome = check(args);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
}

// Each file passes its own check; only the two together show that one is
// left from another run.
TEST(CheckWideSet, ADocumentThatDisagreesWithItsReport) {
    const std::string vkText = test::readFile(Block256Dir + "/ecb_vk.txt");
    const std::string vkDocument = test::readFile(Block256Dir + "/ecb_vk.json");
    ASSERT_FALSE(vkText.empty());
    ASSERT_FALSE(vkDocument.empty());
    // The CT of the first record of the document, in both files.
    const std::size_t ctAt = vkDocument.find("\"ct\": \"") + 7;
    const std::string ct = vkDocument.substr(ctAt, 64);
    const std::size_t ctLine = vkText.find("\r\nCT=" + ct + "\r\n");
    ASSERT_NE(ctLine, std::string::npos);
    const std::string line = std::to_string(2 + std::count(vkText.begin(), vkText.begin() + ctLine, '\n'));
    std::string otherCt = ct;
    otherCt.back() = otherCt.back() == '0' ? '1' : '0';

    struct Case {
        std::string what;
        std::string text;      // ecb_vk.txt
        std::string document;  // ecb_vk.json
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {"a 256-bit document beside a 128-bit report",
         test::readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/ecb_vk.txt"),
         vkDocument,
         {"ecb_vk.json", "ecb_vk.txt"},
         "ecb_vk.json: ok\n"
         "ecb_vk.txt: holds 128-bit blocks, ecb_vk.json 256-bit blocks: the two files disagree\n"
         "ecb_vk.txt: 1 finding\n"},
        {"a value planted in the document",
         vkText,
         std::string(vkDocument).replace(ctAt, 64, otherCt),
         {"."},
         ".: found 1 text report and 1 JSON report\n"
         ".: note: 7 of the eight reports are not there: ecb_vt.txt, ecb_tbl.txt, ecb_iv.txt, ecb_e_m.txt, "
         "ecb_d_m.txt, cbc_e_m.txt, cbc_d_m.txt\n"
         "ecb_vk.txt: ok\n"
         "ecb_vk.json: sections[0].records[0].ct is " +
             otherCt + ", expected " + ct +
             "\n"
             "ecb_vk.json: sections[0].records[0].ct is " +
             otherCt + ", ecb_vk.txt:" + line + " has " + ct +
             ": the two files disagree\n"
             "ecb_vk.json: 2 findings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("check-forms");
        ASSERT_FALSE(dir.path().empty());
        test::writeFile(dir.file("ecb_vk.txt"), c.text);
        test::writeFile(dir.file("ecb_vk.json"), c.document);
        const test::Outcome outcome = check(c.args, dir.path());
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, "");
    }
}

}  // namespace
}  // namespace rijndael
