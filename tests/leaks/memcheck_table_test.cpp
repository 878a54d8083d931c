// The deterministic method end to end: the real program under memcheck on
// the project's cipher (table-based: its look-ups named), on an AES without
// tables and on libcrypto's (nothing found), and on the AES with one branch
// on the key (that line named). What memcheck reports is fixed by the code
// that runs, so each case holds exactly for a given build.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

std::string leakPlugin(const std::string& name) {
    return std::string(RIJNDAEL_LEAK_PLUGINS) + "/" + name + ".so";
}
std::string example(const std::string& name) {
    return std::string(RIJNDAEL_EXAMPLE_PLUGINS) + "/" + name + ".so";
}

// The lines of the fixture's source that hold `text`, in order.
std::vector<int> linesHolding(const std::string& text) {
    // A source that cannot be opened makes the first getline fail, so the list comes back empty,
    // and the caller's check for two lines reports it.
    std::ifstream source(RIJNDAEL_LEAK_FIXTURE_SOURCE);
    std::vector<int> lines;
    std::string line;
    // Counting starts at 1 because the numbers are compared with the file:line places that
    // memcheck prints.
    for (int number = 1; std::getline(source, line); ++number) {
        if (line.find(text) != std::string::npos) lines.push_back(number);
    }
    return lines;
}

// Reads the file word by word, so the flag has to stand alone: "aes" counts, "vaes" does not.
// Where /proc/cpuinfo cannot be opened the loop never runs and the answer is false, which leaves
// the libcrypto case out instead of failing it.
bool cpuHasAes() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string word;
    while (cpuinfo >> word) {
        if (word == "aes") return true;
    }
    return false;
}

// One run of the program: `args` follow the plug-in's path on the command line, and `name` labels
// the failures of that run.
struct Case {
    std::string name;
    std::string plugin;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> lines;  // each in the output, in this order
    // Looked for in the whole output, wherever it might stand, unlike `lines`.
    std::vector<std::string> absent;
};

TEST(DeterministicMethod, EachPlugInAsMemcheckSeesIt) {
    // The condition stands once in encrypt_block and, further down, once in decrypt_block, so
    // exits[0] belongs to encryption and exits[1] to decryption. Looking the lines up at run time
    // keeps the expected text right when the fixture is edited. The assertion has to come before
    // the cases, which index both elements.
    const std::vector<int> exits = linesHolding("if (aes->round_keys[0][0] == 0)");
    ASSERT_EQ(exits.size(), 2u);
    const char* const What =
        "what memcheck sees: branches and memory addresses that depend on the key or the input";
    // Text joined into one string must appear without a gap, while separate strings may have other
    // output between them. The AES without tables uses this: its four verdicts, two key sizes
    // times two directions, are one string, so an additional finding between them would break the
    // match. The case of the project's cipher splits its text where counts or further places may
    // follow.
    std::vector<Case> cases = {
        {"the project's cipher: table look-ups, expected of a table-based implementation",
         example("builtin_cipher"),
         {"-k", "128", "-b", "128"},
         1,
         {"plug-in: " + example("builtin_cipher") + " (rijndael-vectors built-in cipher, cipher interface)\n",
          "deterministic method: memcheck of valgrind-",
          "128-bit key, 128-bit blocks, encryption: LEAKS\n  memcheck, block operations (blockEncrypt): ",
          "    secret-dependent memory index: substituteBytesN<4> (transformations.h:39), from the key and the "
          "plaintext, in round 1\n",
          "  memcheck, key set-up (makeKey, which reads the key as hexadecimal text and so branches on its "
          "characters; listed apart, never a failure): ",
          "    secret-dependent memory index: decodeHexPair (hex_digits.h:",
          "128-bit key, 128-bit blocks, decryption: LEAKS\n  memcheck, block operations (blockDecrypt): ",
          "    secret-dependent memory index: substituteBytesN<4> (transformations.h:39), from the key and the "
          "ciphertext, reached decrypting down to round 10\n",
          "note: the secret-dependent memory indices in the block operations are table look-ups at secret "
          "indices (S-box, T-tables, logarithm tables). This is expected of a table-based reference "
          "implementation",
          What, "result: LEAKS in 2 of 2 pair directions\n"},
         {}},
        {"an AES without tables or secret branches",
         leakPlugin("leaks_constant_time"),
         {"-k", "128", "-k", "256"},
         0,
         {"128-bit key, 128-bit blocks, encryption: no leak found\n"
          "  memcheck: no secret-dependent branch or memory index\n"
          "128-bit key, 128-bit blocks, decryption: no leak found\n"
          "  memcheck: no secret-dependent branch or memory index\n"
          "256-bit key, 128-bit blocks, encryption: no leak found\n"
          "  memcheck: no secret-dependent branch or memory index\n"
          "256-bit key, 128-bit blocks, decryption: no leak found\n"
          "  memcheck: no secret-dependent branch or memory index\n",
          What, "result: no leak found in 4 pair directions\n"},
         {"note:", "other errors"}},
        {"one branch on the key, its line named",
         leakPlugin("leaks_early_exit_on_zero_key_byte"),
         {"-k", "192"},
         1,
         {"192-bit key, 128-bit blocks, encryption: LEAKS\n"
          "  memcheck, block operations (encrypt_block): 1 place\n"
          "    secret-dependent branch: encrypt_block (constant_time_aes.c:" +
              std::to_string(exits[0]) +
              "), from the key\n"
              "192-bit key, 128-bit blocks, decryption: LEAKS\n"
              "  memcheck, block operations (decrypt_block): 1 place\n"
              "    secret-dependent branch: decrypt_block (constant_time_aes.c:" +
              std::to_string(exits[1]) + "), from the key\n",
          "result: LEAKS in 2 of 2 pair directions\n"},
         {"key set-up", "note:"}},
    };
    // The expectation of no leak holds for libcrypto's code that uses the AES instructions, so the
    // case is added only where the processor lists them. Elsewhere the other three cases still run
    // and the message tells that one was left out.
    if (cpuHasAes()) {
        cases.push_back({"libcrypto's AES with the processor's AES instructions",
                         example("aes_block_function"),
                         {"-k", "128"},
                         0,
                         {"128-bit key, 128-bit blocks, encryption: no leak found\n",
                          "128-bit key, 128-bit blocks, decryption: no leak found\n",
                          "result: no leak found in 2 pair directions\n"},
                         {"LEAKS"}});
    } else {
        std::printf("the processor has no AES instructions: libcrypto's AES is not searched\n");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"leaks", c.plugin};
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::Launch launch{RIJNDAEL_PROGRAM, args};
        // Generous, because a program runs many times slower under valgrind than by itself.
        launch.timeout = 300s;
        const test::Outcome outcome = test::run(launch);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        // No --timing is passed, and the fallback to the timing method announces itself on
        // standard error, so a run that did not use memcheck fails here.
        EXPECT_EQ(outcome.err, "");
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = outcome.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing, in order: " << line << "\nin:\n" << outcome.out;
            // The next search starts behind this match, which enforces the order and keeps one
            // piece of output from serving two expectations: a match of 20 characters at 100 moves
            // the start to 120. After a miss the start stays where it was, so the remaining lines
            // are still checked and one missing line does not make all later ones fail.
            if (found != std::string::npos) at = found + line.size();
        }
        for (const std::string& text : c.absent) {
            EXPECT_EQ(outcome.out.find(text), std::string::npos) << text << "\nin:\n" << outcome.out;
        }
    }
}

}  // namespace
}  // namespace rijndael
