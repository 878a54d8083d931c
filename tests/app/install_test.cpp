// `cmake --install` of this build into a fresh prefix puts the program, the
// table files, the man page, README and licence where they belong, and the
// man page names the installed files by their paths under that prefix; the
// installed program, started in an empty directory with its built-in tables,
// writes the eight reports byte for byte as the whole run of the full_run
// fixture (a run without options on the table files of data/).
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/console_texts.h"
#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael::test {
namespace {

namespace fs = std::filesystem;

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

// Every absolute path of the page: the argument of each `.I /...` line, the
// italic file names of its FILES and SEE ALSO sections.
std::vector<std::string> absolutePathsOf(const std::string& manPage) {
    std::vector<std::string> paths;
    std::istringstream lines(manPage);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(".I /", 0) == 0) paths.push_back(line.substr(3));
    return paths;
}

TEST(Install, TheInstalledProgramWritesTheReportsOfTheFullRunFromItsBuiltInTables) {
    TempDir prefix;
    Launch install;
    install.program = RIJNDAEL_CMAKE;
    install.args = {"--install", RIJNDAEL_BUILD_DIR, "--prefix", prefix.path()};
    install.timeout = std::chrono::seconds(120);
    const Outcome installed = run(install);
    ASSERT_EQ(installed.exitCode, 0) << installed.describe();

    const std::string program = prefix.file("bin/rijndael-vectors");
    EXPECT_TRUE(isExecutableFile(program));
    const std::string manPage = readFile(prefix.file("share/man/man1/rijndael-vectors.1"));
    EXPECT_EQ(manPage.rfind(".TH RIJNDAEL-VECTORS 1 ", 0), 0u);
    {
        SCOPED_TRACE("the paths the man page names");
        const std::vector<std::string> paths = absolutePathsOf(manPage);
        EXPECT_EQ(paths.size(), 7u) << "the tables folder, the five schemas and README";
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            EXPECT_EQ(path.rfind(prefix.path() + "/", 0), 0u) << "not under the prefix of the install";
            EXPECT_TRUE(fs::exists(path)) << "installed nowhere";
        }
    }
    EXPECT_EQ(readFile(prefix.file("share/doc/rijndael-vectors/README.md")),
              readFile(sourceFile("README.md")));
    for (const std::string schema : {"json/report", "acvp/acvp-prompt", "acvp/acvp-response"}) {
        SCOPED_TRACE(schema);
        const std::string name = schema.substr(schema.find('/') + 1) + ".schema.json";
        EXPECT_EQ(readFile(prefix.file("share/rijndael-vectors/" + name)),
                  readFile(sourceFile("formats/" + schema + ".schema.json")));
    }
    EXPECT_EQ(readFile(prefix.file("share/rijndael-vectors/leak_results.schema.json")),
              readFile(sourceFile("leaks/leak_results.schema.json")));
    EXPECT_EQ(readFile(prefix.file("share/doc/rijndael-vectors/LICENSE")), readFile(sourceFile("LICENSE")));
    for (const std::string set : {"", "block192/", "block256/"}) {
        for (const std::string keyLen : {"128", "192", "256"}) {
            const std::string name = set + "table." + keyLen;
            SCOPED_TRACE(name);
            const std::string committed = readFile(dataFile(name));
            ASSERT_FALSE(committed.empty());
            EXPECT_EQ(readFile(prefix.file("share/rijndael-vectors/tables/" + name)), committed);
        }
    }

    // Standard input stays open: only --no-wait lets the run end.
    TempDir work;
    Launch launch;
    launch.program = program;
    launch.args = {"--builtin-tables", "--quiet", "--no-wait", "-o", "reports of the installed program"};
    launch.workingDirectory = work.path();
    launch.input = StandardInput::OpenPipe;
    launch.timeout = std::chrono::seconds(600);
    const Outcome outcome = run(launch);
    ASSERT_TRUE(outcome.exited) << outcome.describe();
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "") << "--quiet writes nothing on standard output";
    EXPECT_EQ(outcome.err, "");

    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(work.path()))
        top.push_back(entry.path().filename().string());
    EXPECT_EQ(top, std::vector<std::string>{"reports of the installed program"});
    const std::string reports = work.file("reports of the installed program");
    for (const std::string& name : ReportNames) {
        SCOPED_TRACE(name);
        const std::string expected = readFile(std::string(RIJNDAEL_FULL_RUN_DIR) + "/" + name);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(readFile(reports + "/" + name) == expected) << "differs from the full run's " << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(reports), fs::directory_iterator()), 8);
}

}  // namespace
}  // namespace rijndael::test
