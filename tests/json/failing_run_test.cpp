// Runs of the real program with --json that fail: whatever stops the run, the
// documents of the reports before the failing one are complete, and there is
// no document (nor a temporary file) of the failing report or a later one.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : test::filesIn(dir)) {
        names.insert(name);
    }
    return names;
}

std::string jsonName(const std::string& report) {
    return report.substr(0, report.size() - 4) + ".json";
}

struct Case {
    const char* what;
    // Sets up the temporary directory (tables in "tables", the output in "out")
    // and the launch.
    void (*prepare)(const test::TempDir& dir, test::Launch& launch);
    const char* message;      // the line that ends the console output
    std::size_t reportsDone;  // reports, and so documents, complete before the failure
    std::size_t failingReport;
    bool failingReportFinished;  // the failing report's text is complete (its document failed)
    const char* keptEntry;       // what the case put in the output directory, left as it was
};

void missingTable192(const test::TempDir& dir, test::Launch& launch) {
    fs::create_directories(dir.file("tables"));
    test::writeFile(dir.file("tables/table.128"), test::dataTable(128));
    launch.args.insert(launch.args.end(), {"-t", dir.file("tables")});
}

void directoryUnderADocumentName(const test::TempDir& dir, test::Launch& launch) {
    fs::create_directories(dir.file("out/ecb_vt.json/inside"));
    launch.args.push_back("--builtin-tables");
}

// ecb_vk.txt is 59,726 bytes, its document 94,982: the limit lets the text
// through and cuts the document.
void fileSizeLimitBetweenTextAndDocument(const test::TempDir&, test::Launch& launch) {
    launch.args.push_back("--builtin-tables");
    launch.limits.push_back({RLIMIT_FSIZE, 70000});
    launch.ignoredSignals.push_back(SIGXFSZ);
}

TEST(JsonFailingRun, LeavesNoDocumentOfTheFailingReportOrALaterOne) {
    const Case cases[] = {
        {"table.192 missing", missingTable192, "Table Known Answer test expects file table.192\r\n", 2, 2,
         false, nullptr},
        {"a directory stands under ecb_vt.json", directoryUnderADocumentName,
         "Cannot rename JSON file ecb_vt.json: Is a directory\r\n", 1, 1, true, "ecb_vt.json/inside"},
        {"a file-size limit cuts ecb_vk.json", fileSizeLimitBetweenTextAndDocument,
         "Cannot write JSON file ecb_vk.json: File too large\r\n", 0, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("json-failing-run");
        ASSERT_FALSE(dir.path().empty());
        test::Launch launch;
        launch.program = RIJNDAEL_PROGRAM;
        launch.args = {"--json", "--no-wait", "-q", "-o", dir.file("out")};
        c.prepare(dir, launch);
        const test::Outcome outcome = test::run(launch);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, c.message);

        const std::set<std::string> found = entries(dir.file("out"));
        std::set<std::string> expected;
        for (std::size_t k = 0; k < c.reportsDone; ++k) {
            const std::string& report = test::ReportNames[k];
            expected.insert({report, jsonName(report)});
            const auto document = nlohmann::json::parse(test::readFile(dir.file("out/" + jsonName(report))));
            EXPECT_EQ(document["file"], report);
            EXPECT_EQ(document["sections"].size(), 3u) << report;
        }
        expected.insert(test::ReportNames[c.failingReport]);
        if (c.keptEntry != nullptr) {
            const std::string kept = c.keptEntry;
            expected.insert(kept.substr(0, kept.find('/')));
            EXPECT_TRUE(fs::exists(dir.file("out/" + kept)));
        }
        EXPECT_EQ(found, expected);
        const std::string failing = test::readFile(dir.file("out/" + test::ReportNames[c.failingReport]));
        const bool closed = failing.size() >= 12 && failing.substr(failing.size() - 12) == "\r\n==========";
        EXPECT_EQ(closed, c.failingReportFinished);
    }
}

// A --json run over the reports and documents of an earlier run of another
// block length, stopped by a file-size limit: the document of the report being
// written is gone (the text beside it is new, or cut), the documents of the
// reports before it are new, and those after it stay beside their own old
// text. No document is left that disagrees with the text of its name.
TEST(JsonFailingRun, LeavesNoDocumentOfAnEarlierRunBesideARewrittenReport) {
    struct Case {
        const char* what;
        rlim_t limit;
        bool textComplete;  // ecb_vk.txt is complete, its document failed
    };
    const Case cases[] = {
        {"the limit cuts ecb_vk.txt", 30000, false},
        {"the limit cuts ecb_vk.json", 70000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("json-stale-documents");
        ASSERT_FALSE(dir.path().empty());
        fs::create_directories(dir.file("out"));
        const std::string oldDocument = R"({"file": "FILE", "blockBits": 256})";
        for (const std::string& report : test::ReportNames) {
            test::writeFile(dir.file("out/" + report), "the 256-bit text of an earlier run");
            std::string document = oldDocument;
            document.replace(document.find("FILE"), 4, report);
            test::writeFile(dir.file("out/" + jsonName(report)), document);
        }
        test::Launch launch;
        launch.program = RIJNDAEL_PROGRAM;
        launch.args = {"--json", "--no-wait", "-q", "--builtin-tables", "-o", dir.file("out")};
        launch.limits.push_back({RLIMIT_FSIZE, c.limit});
        launch.ignoredSignals.push_back(SIGXFSZ);
        const test::Outcome outcome = test::run(launch);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1);

        const std::string text = test::readFile(dir.file("out/ecb_vk.txt"));
        EXPECT_EQ(text.ends_with("\r\n=========="), c.textComplete);
        EXPECT_FALSE(fs::exists(dir.file("out/ecb_vk.json")));
        for (std::size_t k = 1; k < test::ReportNames.size(); ++k) {
            const std::string& report = test::ReportNames[k];
            SCOPED_TRACE(report);
            EXPECT_EQ(test::readFile(dir.file("out/" + report)), "the 256-bit text of an earlier run");
            std::string document = oldDocument;
            document.replace(document.find("FILE"), 4, report);
            EXPECT_EQ(test::readFile(dir.file("out/" + jsonName(report))), document);
        }
    }
}

// Without --json a run touches no document, not even one of a report it rewrites.
TEST(JsonFailingRun, ARunWithoutJsonLeavesEveryDocumentAsItWas) {
    test::TempDir dir("json-untouched-documents");
    ASSERT_FALSE(dir.path().empty());
    fs::create_directories(dir.file("out"));
    test::writeFile(dir.file("out/ecb_vk.json"), "an earlier document");
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"--no-wait", "-q", "--builtin-tables", "-o", dir.file("out")};
    launch.limits.push_back({RLIMIT_FSIZE, 30000});
    launch.ignoredSignals.push_back(SIGXFSZ);
    const test::Outcome outcome = test::run(launch);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(test::readFile(dir.file("out/ecb_vk.json")), "an earlier document");
}

}  // namespace
}  // namespace rijndael
