// The pipe adapters of an installed prefix as an author uses them: the
// installed file copied unchanged into a fresh directory, the author's
// implementation beside it (here the tests' stand-in from adapters/), built
// where the language needs it, and the installed program testing it at the
// quick level on one pair. The Python, Rust and Java stand-ins compute with
// the tests' Python Rijndael (peers/rijndael.py, for Rust and Java through
// peers/block_server.py in a child); the JavaScript one with the tests'
// JavaScript Rijndael (peers/rijndael.js), since a node function cannot wait
// for a child's answer. Each test compiles its adapter once.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

// An install of this build and a work directory holding one adapter and the
// stand-in for the author's implementation.
class InstalledAdapter {
public:
    InstalledAdapter(const std::string& adapter, const std::string& standIn)
        : prefix_("rijndael-prefix"), work_("rijndael-adapter") {
        installed_ = run(RIJNDAEL_CMAKE, {"--install", RIJNDAEL_BUILD_DIR, "--prefix", prefix_.path()});
        if (installed_.exitCode != 0) return;
        const std::filesystem::path examples = prefix_.file("share/rijndael-vectors/examples/pipe");
        std::filesystem::copy_file(examples / adapter, work_.file(adapter));
        std::filesystem::copy_file(std::filesystem::path(RIJNDAEL_ADAPTERS) / standIn, work_.file(standIn));
    }

    const test::Outcome& installed() const { return installed_; }

    // A command run in the work directory.
    test::Outcome run(const std::string& program, std::vector<std::string> args) const {
        test::Launch launch{program, std::move(args)};
        launch.workingDirectory = work_.path();
        launch.setEnvironment = {"RIJNDAEL_TEST_PEERS=" + std::string(RIJNDAEL_PEERS),
                                 "RIJNDAEL_TEST_PYTHON=" + std::string(RIJNDAEL_PYTHON),
                                 "PYTHONPATH=" + std::string(RIJNDAEL_PEERS)};
        launch.timeout = 300s;
        return test::run(launch);
    }

    // The installed program's quick level over `--exec ...`, one pair.
    void expectQuickLevelPasses(const std::vector<std::string>& exec) const {
        std::vector<std::string> args{"test"};
        args.insert(args.end(), exec.begin(), exec.end());
        args.insert(args.end(), {"-b", "128", "-k", "128", "--level", "quick", "--random", "4", "-j", "4"});
        const test::Outcome outcome = run(prefix_.file("bin/rijndael-vectors"), args);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 0) << outcome.describe() << outcome.out << outcome.err;
        std::size_t at = 0;
        for (
            const std::string line :
            {"\"my Rijndael\", program over a pipe without round states, Monte Carlo records run by the peer\n",
             "ecb_tbl.txt, 128-bit key: ok, 128 records\n",
             "cbc_d_m.txt, 128-bit key: ok, 100 records (shortened: 1,000 operations a record; records run in "
             "the implementation)\n",
             "random cases, 128-bit key, 128-bit blocks: ok, 4 cases\n",
             "7 of 7 sections ok; 6 pairs not declared; 2 pairs left out by -b or -k\n",
             "quick level passed: "}) {
            const std::size_t found = outcome.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << outcome.out;
            at = found == std::string::npos ? at : found + line.size();
        }
    }

private:
    test::TempDir prefix_;
    test::TempDir work_;
    test::Outcome installed_;
};

TEST(InstalledPipeAdapters, PythonPassesTheQuickLevel) {
    const InstalledAdapter adapter("pipe_adapter.py", "my_rijndael.py");
    ASSERT_EQ(adapter.installed().exitCode, 0) << adapter.installed().describe();
    adapter.expectQuickLevelPasses({"--exec", RIJNDAEL_PYTHON, "--exec-arg", "pipe_adapter.py"});
}

TEST(InstalledPipeAdapters, JavaScriptPassesTheQuickLevel) {
    if (std::string(RIJNDAEL_NODE).empty()) GTEST_SKIP() << "node is not installed";
    const InstalledAdapter adapter("pipe_adapter.js", "my_rijndael.js");
    ASSERT_EQ(adapter.installed().exitCode, 0) << adapter.installed().describe();
    adapter.expectQuickLevelPasses({"--exec", RIJNDAEL_NODE, "--exec-arg", "pipe_adapter.js"});
}

TEST(InstalledPipeAdapters, RustPassesTheQuickLevel) {
    if (std::string(RIJNDAEL_RUSTC).empty()) GTEST_SKIP() << "rustc is not installed";
    const InstalledAdapter adapter("pipe_adapter.rs", "my_rijndael.rs");
    ASSERT_EQ(adapter.installed().exitCode, 0) << adapter.installed().describe();
    const test::Outcome built = adapter.run(RIJNDAEL_RUSTC, {"-O", "--edition", "2021", "pipe_adapter.rs"});
    ASSERT_EQ(built.exitCode, 0) << built.describe() << built.err;
    EXPECT_EQ(built.err, "");  // no warnings
    adapter.expectQuickLevelPasses({"--exec", "./pipe_adapter"});
}

TEST(InstalledPipeAdapters, JavaPassesTheQuickLevel) {
    if (std::string(RIJNDAEL_JAVAC).empty() || std::string(RIJNDAEL_JAVA).empty()) {
        GTEST_SKIP() << "javac and java are not installed";
    }
    const InstalledAdapter adapter("PipeAdapter.java", "MyRijndael.java");
    ASSERT_EQ(adapter.installed().exitCode, 0) << adapter.installed().describe();
    const test::Outcome built =
        adapter.run(RIJNDAEL_JAVAC, {"-Xlint:all", "-d", "classes", "PipeAdapter.java", "MyRijndael.java"});
    ASSERT_EQ(built.exitCode, 0) << built.describe() << built.err;
    EXPECT_EQ(built.err, "");  // no warnings
    adapter.expectQuickLevelPasses(
        {"--exec", RIJNDAEL_JAVA, "--exec-arg=-cp", "--exec-arg", "classes", "--exec-arg", "PipeAdapter"});
}

}  // namespace
}  // namespace rijndael
