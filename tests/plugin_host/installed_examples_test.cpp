// The plug-in kit from an installed prefix, not the source tree: `cmake
// --install` of this build, the examples built from
// <prefix>/share/rijndael-vectors/examples through find_package and by hand
// through pkg-config, and the installed program testing them (a file and a
// key length each, the C pipe adapter over the project's cipher at the quick
// level on one pair: the one whole test runs elsewhere).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/launcher.h"

namespace rijndael {
namespace {

using namespace std::chrono_literals;

// Every outside program, from cmake to the installed rijndael-vectors, is run through runIn with a
// working directory and a limit of 300 seconds. The single test is a chain in which later steps
// use what earlier ones left: install into the prefix, configure and build the examples against
// it, test one built plug-in, then compile the C example by hand and test that. A step that others
// depend on stops the test when it fails.
test::Outcome runIn(const std::string& directory, const std::string& program, std::vector<std::string> args,
                    std::vector<std::string> environment = {}) {
    test::Launch launch{program, std::move(args)};
    launch.workingDirectory = directory;
    launch.setEnvironment = std::move(environment);
    launch.timeout = 300s;
    return test::run(launch);
}

TEST(InstalledPluginKit, TheExamplesBuildAgainstThePrefixAndPass) {
    test::TempDir prefix("rijndael-prefix");
    test::TempDir work("rijndael-examples");
    const test::Outcome installed =
        runIn(work.path(), RIJNDAEL_CMAKE, {"--install", RIJNDAEL_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(installed.exitCode, 0) << installed.describe();
    for (const char* file :
         {"include/rijndael-vectors/plugin.h", "include/rijndael-vectors/plugin_adapter.h",
          "libexec/rijndael-vectors/rijndael-vectors-plugin-host",
          "share/rijndael-vectors/test_results.schema.json",
          "share/rijndael-vectors/leak_results.schema.json", "share/rijndael-vectors/examples/CMakeLists.txt",
          "share/rijndael-vectors/examples/pipe/pipe-protocol.md"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix.file(file))) << file;
    }
    const std::string program = prefix.file("bin/rijndael-vectors");

    const test::Outcome configured = runIn(work.path(), RIJNDAEL_CMAKE,
                                           {"-S", prefix.file("share/rijndael-vectors/examples"), "-B",
                                            "build", "-G", "Ninja", "-DCMAKE_PREFIX_PATH=" + prefix.path()});
    ASSERT_EQ(configured.exitCode, 0) << configured.describe() << configured.out;
    // No build type given, as a user configures them: optimised all the same.
    EXPECT_NE(test::readFile(work.file("build/CMakeCache.txt")).find("\nCMAKE_BUILD_TYPE:STRING=Release\n"),
              std::string::npos);
    const test::Outcome built = runIn(work.path(), RIJNDAEL_CMAKE, {"--build", "build"});
    ASSERT_EQ(built.exitCode, 0) << built.describe() << built.out;

    const test::Outcome own =
        runIn(work.path(), program,
              {"test", "build/builtin_cipher/builtin_cipher.so", "-f", "ecb_tbl", "-k", "192", "-b", "256"});
    EXPECT_EQ(own.exitCode, 0) << own.describe() << own.out;
    EXPECT_NE(own.out.find("ecb_tbl.txt (256-bit blocks), 192-bit key: ok, 128 records\n"), std::string::npos)
        << own.out;
    // The installed helper's leak search: memcheck finds the table look-ups
    // (a Release build has no lines to name) where valgrind is installed;
    // the timing method stands in elsewhere.
    const test::Outcome leaks = runIn(work.path(), program,
                                      {"leaks", "build/builtin_cipher/builtin_cipher.so", "-k", "128", "-b",
                                       "128", "--measurements", "10000"});
    if (leaks.out.find("deterministic method: memcheck of valgrind-") != std::string::npos) {
        EXPECT_EQ(leaks.exitCode, 1) << leaks.describe() << leaks.out;
        EXPECT_NE(leaks.out.find("128-bit key, 128-bit blocks, encryption: LEAKS\n"
                                 "  memcheck, block operations (blockEncrypt): "),
                  std::string::npos)
            << leaks.out;
        EXPECT_NE(leaks.out.find("    secret-dependent memory index: "), std::string::npos) << leaks.out;
    } else {
        EXPECT_NE(leaks.out.find("128-bit key, 128-bit blocks, encryption: "), std::string::npos)
            << leaks.describe() << leaks.out;
    }

    // The C pipe adapter of the prefix over the same plug-in.
    const test::Outcome piped = runIn(
        work.path(), program,
        {"test", "--exec", "build/pipe/plugin_peer", "--exec-arg", "build/builtin_cipher/builtin_cipher.so",
         "-k", "192", "-b", "256", "--level", "quick", "--random", "4"});
    EXPECT_EQ(piped.exitCode, 0) << piped.describe() << piped.out;
    EXPECT_NE(piped.out.find("cbc_d_m.txt (256-bit blocks), 192-bit key: ok, 100 records (shortened: 1,000 "
                             "operations a record; records run in the implementation)\n"),
              std::string::npos)
        << piped.out;
    EXPECT_NE(piped.out.find("8 of 8 sections ok; 8 pairs left out by -b or -k\n"), std::string::npos)
        << piped.out;

    // By hand: the C example and the pkg-config file of the prefix.
    const std::string pc = prefix.file("lib/pkgconfig");
    const std::string libdirPc = std::filesystem::exists(pc) ? pc : prefix.file("lib64/pkgconfig");
    const auto includeOf = [&](const std::string& pcDir) {
        const test::Outcome flags =
            runIn(work.path(), "/usr/bin/pkg-config", {"--cflags", "rijndael-vectors-plugin"},
                  {"PKG_CONFIG_PATH=" + pcDir});
        EXPECT_EQ(flags.exitCode, 0) << flags.describe();
        const std::string out = flags.out.substr(0, flags.out.find_last_not_of(" \n") + 1);
        EXPECT_EQ(out.substr(0, 2), "-I") << out;
        return std::filesystem::weakly_canonical(out.substr(std::min<std::size_t>(2, out.size()))).string();
    };
    EXPECT_EQ(includeOf(libdirPc), prefix.file("include"));
    const test::Outcome compiled = runIn(
        work.path(), "/usr/bin/cc",
        // Written against the public header alone, without a warning.
        {"-shared", "-fPIC", "-fvisibility=hidden", "-std=c11", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
         "-I" + prefix.file("include"), "-o", "aes.so",
         prefix.file("share/rijndael-vectors/examples/libcrypto_aes/aes_block_function.c"), "-lcrypto"});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.describe();
    const test::Outcome aes =
        runIn(work.path(), program, {"test", "aes.so", "-f", "ecb_vt", "-k", "128", "--random", "3"});
    EXPECT_EQ(aes.exitCode, 0) << aes.describe() << aes.out;
    EXPECT_NE(aes.out.find("Testing ./aes.so: \"libcrypto AES (EVP, ECB blocks)\", block function"),
              std::string::npos)
        << aes.out;
    EXPECT_NE(aes.out.find("ecb_vt.txt, 128-bit key: ok, 128 records\n"), std::string::npos) << aes.out;
    EXPECT_NE(
        aes.out.find("random cases, 128-bit key, 128-bit blocks: ok, 3 cases\n"
                     "not tested: 192-bit key, 128-bit blocks (left out by -b or -k)\n"
                     "not tested: 256-bit key, 128-bit blocks (left out by -b or -k)\n"
                     "not tested: 128-bit key, 192-bit blocks (the plug-in does not declare the pair)\n"),
        std::string::npos)
        << aes.out;

    // The prefix moved after the install: the .pc file finds the new place.
    const std::string moved = prefix.file("moved");
    std::filesystem::create_directory(moved);
    for (const char* part : {"include", "lib", "lib64"}) {
        if (std::filesystem::exists(prefix.file(part))) {
            std::filesystem::rename(prefix.file(part), moved + "/" + part);
        }
    }
    const std::string movedPc = moved + libdirPc.substr(prefix.path().size());
    EXPECT_EQ(includeOf(movedPc), moved + "/include");
}

}  // namespace
}  // namespace rijndael
