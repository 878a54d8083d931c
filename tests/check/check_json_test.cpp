// `rijndael-vectors check` over the JSON documents of the --json run (the
// json_run_128 fixture): the documents as written pass, and a doctored one is
// reported at the JSON path of the wrong value, with the finding the same
// doctoring of the text report gets at its line (the Monte Carlo case there).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using Json = nlohmann::ordered_json;

const std::string RunDir = RIJNDAEL_JSON_RUN_DIR;

test::Outcome check(const test::TempDir& dir, const std::vector<std::string>& files) {
    test::Launch launch;
    launch.program = RIJNDAEL_PROGRAM;
    launch.args = {"check"};
    launch.args.insert(launch.args.end(), files.begin(), files.end());
    launch.workingDirectory = dir.path();
    return test::run(launch);
}

TEST(CheckJson, TheDocumentsOfARunPass) {
    test::TempDir dir("check-json");
    std::vector<std::string> files;
    std::string expected;
    for (const std::string& report : test::ReportNames) {
        const std::string name = report.substr(0, report.size() - 4) + ".json";
        test::writeFile(dir.file(name), test::readFile(RunDir + "/" + name));
        files.push_back(name);
        expected += name + ": ok\n";
    }
    const test::Outcome outcome = check(dir, files);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.describe();
    EXPECT_EQ(outcome.out, expected);

    // A directory of documents alone is a set of reports in that format.
    const test::Outcome whole = check(dir, {"."});
    ASSERT_TRUE(whole.exited) << whole.describe();
    EXPECT_EQ(whole.exitCode, 0) << whole.describe();
    EXPECT_EQ(whole.out, ".: found 8 JSON reports\n" + expected);
}

TEST(CheckJson, ADoctoredValueIsReportedAtItsPath) {
    struct Case {
        const char* document;
        const char* path;                // as the finding names it
        void (*doctor)(Json& document);  // the change
        const char* finding;             // what follows the path; %s: the value as written
    };
    const Case cases[] = {
        {"ecb_iv.json", "sections[2].decryption.rounds[3]",
         [](Json& d) { d["sections"][2]["decryption"]["rounds"][3] = std::string(32, 'F'); },
         "is FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF, expected %s"},
        {"ecb_tbl.json", "sections[0].records[64].pt",
         [](Json& d) { d["sections"][0]["records"][64]["pt"] = std::string(32, '1'); },
         "is 11111111111111111111111111111111, expected %s"},
        {"ecb_vk.json", "sections[2].records[5]", [](Json& d) { d["sections"][2]["records"][5].erase("ct"); },
         "no CT line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        test::TempDir dir("check-json");
        Json document = Json::parse(test::readFile(RunDir + "/" + c.document));
        // The value the finding expects is the one the run wrote.
        std::string finding = c.finding;
        const std::size_t placeholder = finding.find("%s");
        if (placeholder != std::string::npos) {
            finding.replace(
                placeholder, 2,
                document
                    .at(Json::json_pointer("/" +
                                           [&] {
                                               std::string pointer = c.path;
                                               for (char& ch : pointer) {
                                                   if (ch == '.' || ch == '[') {
                                                       ch = '/';
                                                   }
                                               }
                                               pointer.erase(std::remove(pointer.begin(), pointer.end(), ']'),
                                                             pointer.end());
                                               return pointer;
                                           }()))
                    .get<std::string>());
        }
        c.doctor(document);
        test::writeFile(dir.file(c.document), document.dump(2));
        const test::Outcome outcome = check(dir, {c.document});
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
        EXPECT_EQ(outcome.out, std::string(c.document) + ": " + c.path + " " + finding + "\n" + c.document +
                                   ": 1 finding\n");
    }
}

// The same wrong value in the text report and in its document: one finding
// each, in the same words, at the line and at the path.
TEST(CheckJson, TheSameFindingAsTheTextReport) {
    test::TempDir dir("check-json");
    Json document = Json::parse(test::readFile(RunDir + "/ecb_e_m.json"));
    const std::string written = document["sections"][1]["records"][17]["ct"];
    const std::string wrong = std::string(32, 'A');
    document["sections"][1]["records"][17]["ct"] = wrong;
    test::writeFile(dir.file("ecb_e_m.json"), document.dump(2));
    std::string text = test::readFile(RunDir + "/ecb_e_m.txt");
    const std::size_t at = text.find("\r\nCT=" + written + "\r\n");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(text.find("\r\nCT=" + written + "\r\n", at + 1), std::string::npos);
    text.replace(at + 5, written.size(), wrong);
    test::writeFile(dir.file("ecb_e_m.txt"), text);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at + 2, '\n'));

    const test::Outcome outcome = check(dir, {"ecb_e_m.txt", "ecb_e_m.json"});
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 1);
    const std::string value = "is " + wrong + ", expected " + written;
    EXPECT_EQ(outcome.out, "ecb_e_m.txt:" + std::to_string(line) + ": KEYSIZE=192 I=17: CT " + value +
                               "\necb_e_m.txt: 1 finding\n"
                               "ecb_e_m.json: sections[1].records[17].ct " +
                               value + "\necb_e_m.json: 1 finding\n");
}

// The document's text doctored where no DOM can show it: a member written
// twice is a finding whichever of the two is right, and a member spelt in
// upper case is none of the schema's, with or without --strict.
TEST(CheckJson, RepeatedAndMisspeltMembersAreFindings) {
    const std::string written = test::readFile(RunDir + "/ecb_vk.json");
    const std::string right = Json::parse(written)["sections"][2]["records"][5]["ct"];
    const std::string wrong = std::string(32, 'A');
    const std::string member = "\"ct\": \"" + right + "\"";
    ASSERT_NE(written.find(member), std::string::npos);
    ASSERT_EQ(written.find(member, written.find(member) + 1), std::string::npos);
    const std::string at = "ecb_vk.json: sections[2].records[5]";
    const std::string repeated = at + ".ct is a duplicate member: only the first of its name is read\n";
    struct Case {
        const char* what;
        std::string replacement;  // of the record's ct member
        std::string findings;
    };
    const Case cases[] = {
        {"the wrong value first", "\"ct\": \"" + wrong + "\", " + member,
         repeated + at + ".ct is " + wrong + ", expected " + right + "\necb_vk.json: 2 findings\n"},
        {"the wrong value last", member + ", \"ct\": \"" + wrong + "\"",
         repeated + "ecb_vk.json: 1 finding\n"},
        {"an upper-case name", "\"CT\": \"" + right + "\"",
         at + " no CT line\n" + at + ".CT line is one too many here\necb_vk.json: 2 findings\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir("check-json");
        std::string doctored = written;
        doctored.replace(doctored.find(member), member.size(), c.replacement);
        test::writeFile(dir.file("ecb_vk.json"), doctored);
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "--strict" : "default");
            const test::Outcome outcome =
                check(dir, strict ? std::vector<std::string>{"--strict", "ecb_vk.json"}
                                  : std::vector<std::string>{"ecb_vk.json"});
            ASSERT_TRUE(outcome.exited) << outcome.describe();
            EXPECT_EQ(outcome.exitCode, 1) << outcome.describe();
            EXPECT_EQ(outcome.out, c.findings);
        }
    }
}

}  // namespace
}  // namespace rijndael
