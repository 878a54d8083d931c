// The command line as the driver and the checker receive it: each option lands
// in its field of the settings records, the defaults are those of a run
// without options, and each usage error is one line naming what was wrong.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "tests/support/files.h"

namespace rijndael {
namespace {

// What one parse gives back: the settings it filled and the text it wrote to each of its two
// streams. The tests keep the three together so that a failed expectation about a setting can
// print the error text of the same call.
struct Parsed {
    CommandLine commandLine;
    std::string out;
    std::string err;
};

// Takes the arguments as a user would type them after the program name. The vector is passed by
// value because the function adds to its own copy.
Parsed parse(std::vector<std::string> args) {
    // Element 0 of an argument vector is the program name, so the real arguments start at index 1.
    // This must happen before the pointers are collected: inserting at the front moves the
    // strings, and pointers taken earlier would no longer be valid.
    args.insert(args.begin(), "rijndael-vectors");
    std::vector<const char*> argv;
    // The pointers are borrowed from the strings in args, which must stay unchanged until parsing
    // is over. With no arguments the vector still has one entry, so the count passed on is 1.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out;
    std::ostringstream err;
    // The two texts start empty and are filled from the streams once the call has returned. The
    // result is read after args and argv are gone, so the settings in it must not point into
    // either.
    Parsed parsed{parseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), "", ""};
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// The expected values come mainly from a default-constructed settings record, not from literals.
// The test thus holds the parser to leaving untouched what no option names, and a changed default
// needs no edit here.
TEST(CommandLineBinding, NoArgumentsGiveTheDefaultRun) {
    const Parsed parsed = parse({});
    const CommandLine& c = parsed.commandLine;
    EXPECT_EQ(c.action, CommandLine::Action::WriteReports);
    const ReportSettings defaults;
    EXPECT_EQ(c.reports.outputDir, defaults.outputDir);
    EXPECT_EQ(c.reports.tablesDir, defaults.tablesDir);
    EXPECT_EQ(c.reports.builtinTables, defaults.builtinTables);
    EXPECT_EQ(c.reports.waitForEnter, defaults.waitForEnter);
    EXPECT_EQ(c.reports.quiet, defaults.quiet);
    EXPECT_EQ(c.reports.blockBits, defaults.blockBits);
    EXPECT_EQ(c.reports.sink, nullptr);
    EXPECT_FALSE(c.json);
    // The job count is compared with defaultJobs() and not with the settings record. The lower
    // bound on the next line agrees with the option itself, which refuses 0.
    EXPECT_EQ(c.reports.jobs, defaultJobs());
    EXPECT_GE(defaultJobs(), 1u);
    // Joining the two texts checks in one comparison that both are empty, and a failure prints
    // whatever was written.
    EXPECT_EQ(parsed.out + parsed.err, "");
}

// The same settings are given in three spellings (short names, long names, long names with '='),
// and one set of expectations serves them all. An option added here belongs in each row.
TEST(CommandLineBinding, EveryReportOptionSetsItsField) {
    // A real directory is needed because --tables is checked while parsing: a path that is missing
    // or is no directory is a usage error. The output directory has no such need, so a plain name
    // will do for it.
    test::TempDir tables;
    const struct {
        const char* name;
        std::vector<std::string> args;
    } forms[] = {
        {"short",
         {"-o", "out dir", "-t", tables.path(), "--no-wait", "-q", "-b", "192", "-j", "3", "--json"}},
        {"long",
         {"--output", "out dir", "--tables", tables.path(), "--no-wait", "--quiet", "--block-bits", "192",
          "--jobs", "3", "--json"}},
        {"with =",
         {"--output=out dir", "--tables=" + tables.path(), "--no-wait", "--quiet", "--block-bits=192",
          "--jobs=3", "--json"}},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const Parsed parsed = parse(form.args);
        const CommandLine& c = parsed.commandLine;
        // The fields below have a meaning only when the parse succeeded, so a usage error stops
        // the test here and prints its message.
        ASSERT_EQ(c.action, CommandLine::Action::WriteReports) << parsed.err;
        EXPECT_EQ(c.reports.outputDir, "out dir");
        EXPECT_EQ(c.reports.tablesDir, tables.path());
        EXPECT_FALSE(c.reports.builtinTables);
        EXPECT_FALSE(c.reports.waitForEnter);
        EXPECT_TRUE(c.reports.quiet);
        EXPECT_EQ(c.reports.blockBits, 192);
        EXPECT_EQ(c.reports.jobs, 3u);
        EXPECT_TRUE(c.json);
    }
    // This needs a parse of its own because --builtin-tables and --tables exclude each other. It
    // also covers the block length 256 and the smallest job count that is accepted, 1.
    const Parsed builtin = parse({"--builtin-tables", "-b", "256", "-j", "1"});
    EXPECT_TRUE(builtin.commandLine.reports.builtinTables);
    EXPECT_EQ(builtin.commandLine.reports.tablesDir, "");
    EXPECT_EQ(builtin.commandLine.reports.blockBits, 256);
    EXPECT_EQ(builtin.commandLine.reports.jobs, 1u);
}

TEST(CommandLineBinding, CheckSetsTheCheckSettings) {
    // Options that take a value consume just the argument after them, so 5 and 2 do not end up
    // among the paths. The paths keep their order, and "some dir" stays one path despite its
    // space. The test creates neither of them.
    const Parsed full = parse({"check", "--strict", "--max-findings", "5", "-j", "2", "a.txt", "some dir"});
    ASSERT_EQ(full.commandLine.action, CommandLine::Action::Check) << full.err;
    EXPECT_EQ(full.commandLine.check.paths, (std::vector<std::string>{"a.txt", "some dir"}));
    EXPECT_TRUE(full.commandLine.check.strict);
    EXPECT_EQ(full.commandLine.check.maxFindings, 5);
    EXPECT_EQ(full.commandLine.check.jobs, 2u);
    // The quiet flag is accepted before and after the path, as long as it follows the word check.
    // Placed before that word it is a usage error, as one of the last cases of the error table
    // shows.
    EXPECT_TRUE(parse({"check", "-q", "a"}).commandLine.check.quiet);
    EXPECT_TRUE(parse({"check", "a", "--quiet"}).commandLine.check.quiet);

    const Parsed plain = parse({"check", "a.txt"});
    ASSERT_EQ(plain.commandLine.action, CommandLine::Action::Check) << plain.err;
    const CheckSettings defaults;
    EXPECT_FALSE(plain.commandLine.check.strict);
    EXPECT_EQ(plain.commandLine.check.maxFindings, defaults.maxFindings);
    EXPECT_EQ(plain.commandLine.check.jobs, defaultJobs());
    EXPECT_FALSE(plain.commandLine.check.quiet);
    // Zero is a valid limit for the findings, unlike for --jobs, where it is refused as less than
    // 1.
    EXPECT_EQ(parse({"check", "--max-findings", "0", "a"}).commandLine.check.maxFindings, 0);
}

// A repeatable option takes one value per occurrence: the plug-in after it
// is the plug-in, for test as for leaks, whichever comes first.
TEST(CommandLineBinding, TestAndLeaksTakeOneValuePerLengthOption) {
    // If -b went on collecting values, the first two rows would hand it p.so as a second length
    // and leave no plug-in. The third row puts the plug-in between two options, so it must also be
    // recognised when it is not the last argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"test", "-k", "128", "-b", "192", "p.so"},
          std::vector<std::string>{"leaks", "-k", "128", "-b", "192", "p.so"},
          std::vector<std::string>{"leaks", "-b", "192", "p.so", "-k", "128"}}) {
        // The first and last arguments are enough to tell the rows apart: "test p.so", "leaks
        // p.so" and "leaks 128".
        SCOPED_TRACE(args.front() + " " + args.back());
        const Parsed parsed = parse(args);
        ASSERT_EQ(parsed.err, "");
        const CommandLine& c = parsed.commandLine;
        // The two commands fill separate settings records, so each expectation below picks the
        // record of the command that was parsed.
        const bool test = args.front() == "test";
        EXPECT_EQ(test ? c.test.plugin : c.leaks.plugin, "p.so");
        EXPECT_EQ(test ? c.test.keyBits : c.leaks.keyBits, (std::vector<std::int32_t>{128}));
        EXPECT_EQ(test ? c.test.blockBits : c.leaks.blockBits, (std::vector<std::int32_t>{192}));
    }
    const Parsed methods = parse({"leaks", "--all", "--measurements", "20000", "--seed", "9", "p.so"});
    EXPECT_EQ(methods.commandLine.action, CommandLine::Action::Leaks);
    EXPECT_EQ(methods.commandLine.leaks.method, LeakSettings::Method::All);
    EXPECT_EQ(methods.commandLine.leaks.measurements, 20000u);
    // seedGiven is checked apart from the value, so that a seed from the command line can be told
    // from one that was not given.
    EXPECT_TRUE(methods.commandLine.leaks.seedGiven);
    EXPECT_EQ(methods.commandLine.leaks.seed, 9u);
    // The program and its argument end up in one list, the program first. "-v" is taken as the
    // value of --exec-arg although it looks like an option, and without an option naming a method
    // the method is Timing.
    const Parsed peer = parse({"leaks", "--exec", "peer", "--exec-arg", "-v"});
    EXPECT_EQ(peer.commandLine.leaks.method, LeakSettings::Method::Timing);
    EXPECT_EQ(peer.commandLine.leaks.exec, (std::vector<std::string>{"peer", "-v"}));
}

// What an option consumes is its value whatever it looks like, and after "--"
// nothing is an option: none of these is an empty value or a flag's value.
TEST(CommandLineBinding, ValuesThatLookLikeOptionsAreValues) {
    // "--output=" standing alone is an error for its empty value, but here -o has already consumed
    // it, so it is the directory's name. The flag after it must still be read as a flag.
    const Parsed consumed = parse({"-o", "--output=", "--no-wait"});
    ASSERT_EQ(consumed.commandLine.action, CommandLine::Action::WriteReports) << consumed.err;
    EXPECT_EQ(consumed.commandLine.reports.outputDir, "--output=");
    EXPECT_FALSE(consumed.commandLine.reports.waitForEnter);

    // In "-qo" the q is a flag and the o takes the next argument, so "--json=" becomes the
    // directory and must neither set json nor be refused as a flag with a value. "-j1" carries its
    // value attached.
    const Parsed bundled = parse({"-qo", "--json=", "-j1"});
    ASSERT_EQ(bundled.commandLine.action, CommandLine::Action::WriteReports) << bundled.err;
    EXPECT_EQ(bundled.commandLine.reports.outputDir, "--json=");
    EXPECT_TRUE(bundled.commandLine.reports.quiet);
    EXPECT_FALSE(bundled.commandLine.json);
    EXPECT_EQ(bundled.commandLine.reports.jobs, 1u);

    const Parsed attached = parse({"--output=-q", "--no-wait"});
    ASSERT_EQ(attached.commandLine.action, CommandLine::Action::WriteReports) << attached.err;
    EXPECT_EQ(attached.commandLine.reports.outputDir, "-q");
    EXPECT_FALSE(attached.commandLine.reports.quiet);

    // Ahead of the "--" both words would be usage errors, one for an empty value and one for a
    // flag given a value. After it they are plain paths.
    const Parsed paths = parse({"check", "--", "--jobs=", "--strict=x"});
    ASSERT_EQ(paths.commandLine.action, CommandLine::Action::Check) << paths.err;
    EXPECT_EQ(paths.commandLine.check.paths, (std::vector<std::string>{"--jobs=", "--strict=x"}));
}

// Help and version text goes to the output stream and leaves the error stream empty, the reverse
// of a usage error. Only the presence of the text is checked, not its wording.
TEST(CommandLineBinding, HelpAndVersionEndWithExitCodeZero) {
    for (const char* option : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(option);
        const Parsed parsed = parse({option});
        EXPECT_EQ(parsed.commandLine.action, CommandLine::Action::Exit);
        EXPECT_EQ(parsed.commandLine.exitCode, 0);
        EXPECT_NE(parsed.out, "");
        EXPECT_EQ(parsed.err, "");
    }
}

// The exact line of each usage error: what was wrong, then where to look.
TEST(CommandLineBinding, EachUsageErrorIsOneLineWithExitCodeTwo) {
    test::TempDir dir;
    test::writeFile(dir.file("file"), "x");
    // The link's target is never created, so the path link/reports used below lies under a link
    // that leads nowhere. The regular file written above serves the cases where a directory is
    // expected.
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("link"));
    const std::string help = " (see 'rijndael-vectors --help')\n";
    // The ending shows which command's help the message points to. Errors in the arguments of
    // check name its own help, and so do report options placed before the word check. In the case
    // with "++" that word ends the arguments of check, so the --json after it counts as the main
    // command's and gets the general ending.
    const std::string checkHelp = " (see 'rijndael-vectors check --help')\n";
    // Numbers are read strictly as decimal text: "0x10" and "-1" are no whole numbers, and "0128"
    // is not taken for 128. The value 4294967296 is 2^32, one more than 32 unsigned bits can hold.
    // Bytes that are not printable ASCII come back as \x and two hexadecimal digits, which keeps
    // the message on one readable line.
    const struct {
        std::vector<std::string> args;
        // The whole expected error text, with its line end.
        std::string line;
    } cases[] = {
        {{"--jobs", "0"}, "rijndael-vectors: --jobs: '0' is less than 1" + help},
        {{"-j", "x"}, "rijndael-vectors: --jobs: 'x' is not a whole number" + help},
        {{"-j", "0x10"}, "rijndael-vectors: --jobs: '0x10' is not a whole number" + help},
        {{"-j", "-1"}, "rijndael-vectors: --jobs: '-1' is not a whole number" + help},
        {{"-j", "4294967296"}, "rijndael-vectors: --jobs: '4294967296' is too large" + help},
        {{"-j", ""}, "rijndael-vectors: --jobs: an empty text is not a whole number" + help},
        {{"-b", "64"}, "rijndael-vectors: --block-bits: '64' is not 128, 192 or 256" + help},
        {{"-b", "129"}, "rijndael-vectors: --block-bits: '129' is not 128, 192 or 256" + help},
        {{"-b", "0128"}, "rijndael-vectors: --block-bits: '0128' is not 128, 192 or 256" + help},
        {{"-o", dir.file("file")},
         "rijndael-vectors: --output: '" + dir.file("file") + "' exists and is no directory" + help},
        {{"-o", dir.file("file/a/b")},
         "rijndael-vectors: --output: '" + dir.file("file/a/b") + "' lies under '" + dir.file("file") +
             "', which is no directory" + help},
        {{"-o", dir.file("link/reports")},
         "rijndael-vectors: --output: '" + dir.file("link") + "' is a link to nothing" + help},
        {{"-o", ""}, "rijndael-vectors: --output: an empty path names no directory" + help},
        {{"-o"}, "rijndael-vectors: --output: 1 required DIR missing" + help},
        {{"-t", dir.file("none")},
         "rijndael-vectors: --tables: no directory '" + dir.file("none") + "'" + help},
        {{"-t", dir.file("file")},
         "rijndael-vectors: --tables: '" + dir.file("file") + "' is no directory" + help},
        {{"-t", dir.path(), "--builtin-tables"},
         "rijndael-vectors: --tables excludes --builtin-tables" + help},
        {{"--builtin-tables", "-t", dir.path()},
         "rijndael-vectors: --tables excludes --builtin-tables" + help},
        {{"--frobnicate"}, "rijndael-vectors: The following argument was not expected: --frobnicate" + help},
        {{"reports"}, "rijndael-vectors: The following argument was not expected: reports" + help},
        {{"--\x1B[2J\x7F\xC3\xA9"},
         "rijndael-vectors: The following argument was not expected: --\\x1B[2J\\x7F\\xC3\\xA9" + help},
        {{"-o", "a", "-o", "b"}, "rijndael-vectors: --output: At Most 1 required but received 2" + help},
        // An empty value after '=' is the option's value, not a cue to take the next argument.
        {{"--output=", "-q", "--no-wait", "--builtin-tables"},
         "rijndael-vectors: --output: the value after '=' is empty" + help},
        {{"--tables=", "-q"}, "rijndael-vectors: --tables: the value after '=' is empty" + help},
        {{"--jobs=", "3"}, "rijndael-vectors: --jobs: the value after '=' is empty" + help},
        {{"--block-bits=", "256"}, "rijndael-vectors: --block-bits: the value after '=' is empty" + help},
        {{"-q-output=", "x"}, "rijndael-vectors: --output: the value after '=' is empty" + help},
        {{"check", "--max-findings=", "a"},
         "rijndael-vectors: --max-findings: the value after '=' is empty" + checkHelp},
        {{"check", "--jobs=", "a"}, "rijndael-vectors: --jobs: the value after '=' is empty" + checkHelp},
        // A flag takes no value, empty or not: CLI11 would read --json=false as no --json.
        {{"--json=false"}, "rijndael-vectors: --json takes no value" + help},
        {{"--json="}, "rijndael-vectors: --json takes no value" + help},
        {{"--no-wait=false"}, "rijndael-vectors: --no-wait takes no value" + help},
        {{"--quiet=0"}, "rijndael-vectors: --quiet takes no value" + help},
        {{"--builtin-tables=false"}, "rijndael-vectors: --builtin-tables takes no value" + help},
        {{"--help="}, "rijndael-vectors: --help takes no value" + help},
        {{"--version=x"}, "rijndael-vectors: --version takes no value" + help},
        {{"check", "--strict=no", "a"}, "rijndael-vectors: --strict takes no value" + checkHelp},
        {{"check", "a", "++", "--json=0"}, "rijndael-vectors: --json takes no value" + help},
        {{"check"}, "rijndael-vectors: PATH is required" + checkHelp},
        {{"check", ""}, "rijndael-vectors: PATH: an empty path names no file or directory" + checkHelp},
        {{"check", "a", ""}, "rijndael-vectors: PATH: an empty path names no file or directory" + checkHelp},
        {{"check", "-j", "0", "a"}, "rijndael-vectors: --jobs: '0' is less than 1" + checkHelp},
        {{"check", "--max-findings", "-1", "a"},
         "rijndael-vectors: --max-findings: '-1' is not a whole number" + checkHelp},
        {{"check", "a", "--frobnicate"},
         "rijndael-vectors: The following argument was not expected: --frobnicate" + checkHelp},
        // An unknown option is named, not the missing path that CLI11 would name first.
        {{"check", "--frobnicate"},
         "rijndael-vectors: The following argument was not expected: --frobnicate" + checkHelp},
        {{"check", "-x"}, "rijndael-vectors: The following argument was not expected: -x" + checkHelp},
        {{"-q", "check", "a"},
         "rijndael-vectors: --quiet belongs to the report run, not to check" + checkHelp},
        {{"-o", "x", "check", "a"},
         "rijndael-vectors: --output belongs to the report run, not to check" + checkHelp},
    };
    for (const auto& c : cases) {
        // The brackets make empty arguments and spaces visible in a failure: the arguments check,
        // a and an empty text are shown as [check][a][].
        std::string shown;
        for (const std::string& arg : c.args) shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        const Parsed parsed = parse(c.args);
        EXPECT_EQ(parsed.commandLine.action, CommandLine::Action::Exit);
        EXPECT_EQ(parsed.commandLine.exitCode, UsageErrorExit);
        // The complete text is compared, so a second line, a missing line end or a changed word
        // fails the case.
        EXPECT_EQ(parsed.err, c.line);
        EXPECT_EQ(parsed.out, "");
    }
}

}  // namespace
}  // namespace rijndael
