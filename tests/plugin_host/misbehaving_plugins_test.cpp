// Plug-ins that misbehave as a correct cipher could not: they end their
// child with exit(0), 1 or 2 in the middle of a run, change the current
// directory as they load or in their first key set-up, loop as they load, allocate without end, print on
// standard output, fork a grandchild and spin, or carry state from one key
// length to the next. Each through `test`, `--cipher` and `respond --cipher`
// where it applies: the run fails with a message saying what happened (never
// a partial result with exit code 0), and nothing of the plug-in outlives it.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

std::string testPlugin(const std::string& name) {
    return std::string(RIJNDAEL_TEST_PLUGINS) + "/" + name + ".so";
}

// Two requests answered in order: 128-bit keys first, then 256-bit keys, where
// the plug-ins that exit end their child.
const char* const Mmt128Request =
    "# CAVS 11.1\n# Config info for aes_values\n# AESVS MMT test data for ECB\n"
    "# State : Encrypt and Decrypt\n# Key Length : 128\n# Generated on Thu Jan  1 00:00:00 1970\n\n"
    "[ENCRYPT]\n\nCOUNT = 0\nKEY = 000102030405060708090a0b0c0d0e0f\n"
    "PLAINTEXT = 00112233445566778899aabbccddeeff\n\n"
    "[DECRYPT]\n\nCOUNT = 0\nKEY = 000102030405060708090a0b0c0d0e0f\n"
    "CIPHERTEXT = 69c4e0d86a7b0430d8cdb78070b4c55a\n\n";
const char* const Mmt256Request =
    "# CAVS 11.1\n# Config info for aes_values\n# AESVS MMT test data for ECB\n"
    "# State : Encrypt and Decrypt\n# Key Length : 256\n# Generated on Thu Jan  1 00:00:00 1970\n\n"
    "[ENCRYPT]\n\nCOUNT = 0\nKEY = 000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n"
    "PLAINTEXT = 00112233445566778899aabbccddeeff\n\n";

enum class Command { Test, Cipher, Respond };

struct Case {
    const char* plugin;
    Command command;
    std::vector<std::string> args;  // after the command's own
    int exitCode;
    std::vector<std::string> out;         // each on standard output
    std::vector<std::string> err;         // each on standard error
    std::vector<std::string> files = {};  // left in the directory, relative to it
};

const char* const PluginLine = "a plug-in's own line on standard output\n";
const char* const DescriptorLine = "and one on descriptor 1\n";

std::vector<std::string> argumentsOf(const Case& c) {
    std::vector<std::string> args;
    switch (c.command) {
        case Command::Test: args = {"test", testPlugin(c.plugin)}; break;
        case Command::Cipher:
            args = {"--cipher", testPlugin(c.plugin), "--no-wait"};
            if (std::find(c.args.begin(), c.args.end(), "-t") == c.args.end())
                args.push_back("--builtin-tables");
            break;
        case Command::Respond:
            args = {"respond", "mmt128.req", "mmt256.req", "-o", "f8", "--cipher", testPlugin(c.plugin)};
            break;
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    return args;
}

TEST(MisbehavingPlugins, EachEndsTheRunWithItsMessage) {
    const std::vector<std::string> vt = {"-f", "ecb_vt", "-b", "128", "--random", "0"};
    const auto with = [&vt](std::vector<std::string> more) {
        more.insert(more.begin(), vt.begin(), vt.end());
        return more;
    };
    const Case cases[] = {
        // exit(0), 1 and 2 in the middle of the work.
        {"exit_0_for_256_bit_keys",
         Command::Test,
         with({"-k", "256"}),
         1,
         {"ecb_vt.txt, 256-bit key: FAILED after 0 of 128 records\n"
          "  plug-in ended with exit status 0 before its answer was complete while in makeKey for ecb_vt.txt, "
          "256-bit key, I=1\n"},
         {}},
        {"exit_0_for_256_bit_keys",
         Command::Cipher,
         {},
         1,
         {"The plug-in's run ended with exit status 0 before the end of its work\r\n"},
         {}},
        {"exit_1_for_256_bit_keys",
         Command::Cipher,
         {},
         1,
         {"The plug-in's run ended with exit status 1 before the end of its work\r\n"},
         {}},
        {"exit_2_for_256_bit_keys",
         Command::Cipher,
         {},
         1,
         {"The plug-in's run ended with exit status 2 before the end of its work\r\n"},
         {}},
        {"exit_0_for_256_bit_keys",
         Command::Respond,
         {},
         1,
         {"mmt128.req: answered in f8/mmt128.rsp\n"},
         {"the plug-in's run ended with exit status 0 before the end of its work while answering mmt256.req; "
          "that file's answer is not written\n"},
         {"f8/mmt128.rsp"}},
        {"exit_2_for_256_bit_keys",
         Command::Respond,
         {},
         1,
         {"mmt128.req: answered in f8/mmt128.rsp\n"},
         {"the plug-in's run ended with exit status 2 before the end of its work while answering mmt256.req"},
         {"f8/mmt128.rsp"}},
        // The work reported done, then another exit status.
        {"exit_86_after_work",
         Command::Test,
         with({"-k", "128"}),
         1,
         {"ecb_vt.txt, 128-bit key: FAILED after its 128 records\n"
          "  plug-in ended with exit status 86 after its work\n"
          "interface conformance: 14 calls, 14 as expected",
          "  FAILED: plug-in ended with exit status 86 after its work\n",
          "multi-block cases, 128-bit key, 128-bit blocks: FAILED\n"
          "  plug-in ended with exit status 86 after its work\n",
          "0 of 1 sections ok, 0 differ, 1 crashed, hung or failed; 8 pairs left out by -b or -k; "
          "conformance: 0 notes, failed after its calls; multi-block cases failed for 1 of 1 pairs\n"},
         {}},
        {"exit_86_after_work",
         Command::Respond,
         {},
         1,
         {"mmt128.req: answered in f8/mmt128.rsp\nmmt256.req: answered in f8/mmt256.rsp\n"},
         {"exit_86_after_work.so: the plug-in's run ended with exit status 86 after its work\n"},
         {"f8/mmt128.rsp", "f8/mmt256.rsp"}},
        // Relative paths are the run's, wherever the plug-in moves.
        {"chdir_at_load_128_bit_blocks",
         Command::Cipher,
         {"-o", "out", "-t", "tables", "-b", "192"},
         1,
         {"chdir_at_load_128_bit_blocks.so does not support 128-bit keys with 192-bit blocks\r\n"},
         {},
         {"out/ecb_vk.txt"}},
        {"chdir_at_load",
         Command::Respond,
         {},
         0,
         {"mmt128.req: answered in f8/mmt128.rsp\nmmt256.req: answered in f8/mmt256.rsp\n"},
         {},
         {"f8/mmt128.rsp", "f8/mmt256.rsp"}},
        // The same when it moves in its first key set-up, once the run is
        // under way (its child then ends in the first Monte Carlo record):
        // the documents, the reports and the tables where the run was
        // started, and the answers named by the paths as given.
        {"chdir_in_first_key",
         Command::Cipher,
         {"--json", "-o", "out", "-t", "tables", "-q"},
         1,
         {"The plug-in's run ended with exit status 1 before the end of its work\r\n"},
         {},
         {"out/ecb_vk.txt", "out/ecb_vk.json", "out/ecb_vt.json", "out/ecb_tbl.json", "out/ecb_iv.json"}},
        {"chdir_in_first_key",
         Command::Cipher,
         {"--json", "-q"},
         1,
         {"The plug-in's run ended with exit status 1 before the end of its work\r\n"},
         {},
         {"ecb_vk.txt", "ecb_vk.json", "ecb_vt.json", "ecb_tbl.json", "ecb_iv.json"}},
        {"chdir_in_first_key",
         Command::Respond,
         {},
         0,
         {"mmt128.req: answered in f8/mmt128.rsp\nmmt256.req: answered in f8/mmt256.rsp\n"},
         {},
         {"f8/mmt128.rsp", "f8/mmt256.rsp"}},
        // A loop in a constructor, within --timeout.
        {"loop_at_load",
         Command::Test,
         {"--timeout", "1"},
         2,
         {},
         {"loop_at_load.so ran past the time limit of 1 second of processor time while it was loaded\n"}},
        {"loop_at_load",
         Command::Cipher,
         {"--timeout", "1"},
         2,
         {},
         {"loop_at_load.so ran past the time limit of 1 second of processor time while it was loaded\n"}},
        {"loop_at_load",
         Command::Respond,
         {"--timeout", "1"},
         2,
         {},
         {"loop_at_load.so ran past the time limit of 1 second of processor time while it was loaded\n"}},
        // Memory without end, stopped at --memory.
        {"allocate_without_end",
         Command::Test,
         with({"-k", "128", "-j", "1", "--memory", "256"}),
         1,
         {"  plug-in used more than 256 MiB of memory while in makeKey for ecb_vt.txt, 128-bit key, I=1\n"},
         {}},
        {"allocate_without_end",
         Command::Cipher,
         {"--memory", "256"},
         1,
         {"The plug-in's run used more than 256 MiB of memory\r\n"},
         {}},
        {"allocate_without_end",
         Command::Respond,
         {"--memory", "256"},
         1,
         {},
         {"the plug-in's run used more than 256 MiB of memory while answering mmt128.req; that file's answer is "
          "not written\n"}},
        // What a plug-in prints goes to standard error, never among the reports' console text.
        {"print_to_stdout", Command::Test, with({"-k", "128"}), 0, {}, {PluginLine, DescriptorLine}},
        {"print_to_stdout",
         Command::Cipher,
         {"-q"},
         1,
         {"The plug-in's run ended with exit status 1 before the end of its work\r\n"},
         {PluginLine, DescriptorLine}},
        {"print_to_stdout",
         Command::Respond,
         {},
         1,
         {"mmt128.req: answered in f8/mmt128.rsp\n"},
         {PluginLine, DescriptorLine},
         {"f8/mmt128.rsp"}},
        {"control_bytes_in_name",
         Command::Test,
         with({"-k", "128"}),
         0,
         {"control_bytes_in_name.so: \"mis\\x1B[7mbehaving\\x0A\", cipher interface with round states\n"},
         {}},
        // Right for each key length alone, wrong once another one was used.
        {"wrong_after_another_key_length",
         Command::Test,
         vt,
         1,
         {"ecb_vt.txt, 128-bit key: ok, 128 records\n", "ecb_vt.txt, 256-bit key: ok, 128 records\n",
          "state across pairs: DIFFERS\n"
          "  turn 2 of 6: 192-bit key, 128-bit blocks, after 128-bit key, 128-bit blocks\n"
          "  ecb_vt.txt, I=1: KEY=000000000000000000000000000000000000000000000000 "
          "PT=80000000000000000000000000000000\n"
          "  expected CT=6CD02513E8D4DC986B4AFE087A60BD0C\n"
          "  received CT=6DD02513E8D4DC986B4AFE087A60BD0C\n",
          "3 of 3 sections ok; 6 pairs left out by -b or -k; state across pairs failed\n"},
         {}},
        {"wrong_after_another_key_length",
         Command::Test,
         {"-f", "ecb_vt", "--random", "0"},
         1,
         {"9 of 9 sections ok; state across pairs failed\n",
          "  turn 2 of 18: 192-bit key, 192-bit blocks, after 128-bit key, 128-bit blocks\n"},
         {}},
        {"rijndael_correct", Command::Test, vt, 0, {"state across pairs: ok, 6 turns over 3 pairs\n"}, {}},
        {"rijndael_correct",
         Command::Test,
         {"-f", "ecb_vt", "-k", "192", "-b", "128", "--random", "0"},
         0,
         {"not tested: state across pairs (one pair is tested)\n"},
         {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> args = argumentsOf(c);
        SCOPED_TRACE(c.plugin + std::string(" ") + args[0]);
        test::TempDir dir("misbehaving");
        test::writeFile(dir.file("mmt128.req"), Mmt128Request);
        test::writeFile(dir.file("mmt256.req"), Mmt256Request);
        std::filesystem::create_directory(dir.file("elsewhere"));
        std::filesystem::create_directory(dir.file("tables"));
        for (const char* table : {"table.128", "table.192", "table.256"}) {
            std::filesystem::copy_file(test::dataFile(table), dir.file("tables") + "/" + table);
        }
        test::Launch launch{RIJNDAEL_PROGRAM, args};
        launch.workingDirectory = dir.path();
        launch.setEnvironment = {"RV_TEST_ELSEWHERE=" + dir.file("elsewhere"),
                                 "SOURCE_DATE_EPOCH=1303485086"};
        launch.timeout = 300s;
        const test::Outcome outcome = test::run(launch);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.out << outcome.err;
        for (const std::string& text : c.out)
            EXPECT_NE(outcome.out.find(text), std::string::npos) << outcome.out;
        for (const std::string& text : c.err)
            EXPECT_NE(outcome.err.find(text), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find(PluginLine), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find(DescriptorLine), std::string::npos) << outcome.out;
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("elsewhere")));
        for (const std::string& file : c.files) EXPECT_TRUE(std::filesystem::exists(dir.file(file))) << file;
        if (c.command == Command::Respond) {
            std::size_t answers = 0;
            if (std::filesystem::exists(dir.file("f8"))) {
                for (const auto& entry : std::filesystem::directory_iterator(dir.file("f8"))) {
                    answers += entry.path().extension() == ".rsp" ? 1 : 0;
                }
            }
            EXPECT_EQ(answers, c.files.size());
        }
    }
}

// The process ids a fork_and_spin plug-in wrote: its child's and the
// grandchild's, a pair for each child that loaded it.
std::vector<pid_t> writtenIds(const std::string& file) {
    std::vector<pid_t> ids;
    std::ifstream in(file);
    for (long id = 0; in >> id;) ids.push_back(static_cast<pid_t>(id));
    return ids;
}

// Gone: no such process, or one that has ended and waits to be reaped.
bool gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || line.compare(close, 3, ") Z") == 0;
}

bool allGone(const std::vector<pid_t>& ids, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        bool all = true;
        for (const pid_t id : ids) all = all && gone(id);
        if (all) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Grandchildren forked by a plug-in, and the children that hang, end with
// the program: at a time limit, at the end of `test`, and when the program
// is killed.
TEST(MisbehavingPlugins, NothingOfAPlugInOutlivesTheProgram) {
    {
        SCOPED_TRACE("test --timeout 1");
        test::TempDir dir("fork-and-spin");
        test::Launch launch{RIJNDAEL_PROGRAM,
                            {"test", testPlugin("fork_and_spin"), "-f", "ecb_vt", "-k", "128", "-b", "128",
                             "--random", "0", "--timeout", "1"}};
        launch.setEnvironment = {"RV_TEST_PID_FILE=" + dir.file("ids")};
        launch.timeout = 120s;
        const test::Outcome outcome = test::run(launch);
        ASSERT_TRUE(outcome.exited) << outcome.describe();
        EXPECT_EQ(outcome.exitCode, 1) << outcome.out;
        // The grandchild spins beside the child: on a busy machine the
        // elapsed-time limit may come first, which is as good here.
        EXPECT_NE(outcome.out.find("plug-in ran past the time limit of "), std::string::npos) << outcome.out;
        const std::vector<pid_t> ids = writtenIds(dir.file("ids"));
        EXPECT_GE(ids.size(), 4u);
        EXPECT_TRUE(allGone(ids, 10s));
    }
    for (const char* command : {"--cipher", "test"}) {
        SCOPED_TRACE(std::string(command) + ", killed with SIGTERM");
        test::TempDir dir("fork-and-spin-killed");
        test::Launch launch{RIJNDAEL_PROGRAM, {}};
        if (std::string(command) == "test") {
            launch.args = {"test", testPlugin("fork_and_spin"), "-f", "ecb_vt", "-k", "128", "-b", "128"};
        } else {
            launch.args = {"--cipher", testPlugin("fork_and_spin"), "--builtin-tables", "--no-wait"};
        }
        launch.workingDirectory = dir.path();
        launch.setEnvironment = {"RV_TEST_PID_FILE=" + dir.file("ids")};
        launch.timeout = 120s;
        test::RunningProgram program(launch);
        ASSERT_TRUE(program.started()) << program.startError();
        // The child that loads the plug-in to describe it, then the one that hangs.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (writtenIds(dir.file("ids")).size() < 4 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        const std::vector<pid_t> ids = writtenIds(dir.file("ids"));
        ASSERT_EQ(ids.size(), 4u);
        ::kill(program.pid(), SIGTERM);
        const test::Outcome outcome = program.wait();
        EXPECT_EQ(outcome.signal, SIGTERM) << outcome.describe();
        EXPECT_TRUE(allGone(ids, 10s));
    }
}

}  // namespace
}  // namespace rijndael
