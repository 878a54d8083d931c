// Every option of the program, bound to the settings records. CLI11 parses and
// writes --help (app/help_formatter.h); the arguments that CLI11 would read
// otherwise than promised are looked for first (app/argument_faults.h), the
// values are checked as they are read (app/option_checks.h), and every usage
// error becomes one line (app/usage_message.h).
#include "app/command_line.h"

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/argument_faults.h"
#include "app/exec_options.h"
#include "app/help_formatter.h"
#include "app/leaks_command.h"
#include "app/option_checks.h"
#include "app/usage_message.h"
#include "app/validation_commands.h"
#include "rijndael_version.h"

namespace rijndael {

namespace {

using CheckFunction = std::string (*)(const std::string&);

// Adapts a plain check function to CLI11. An empty string returned by the check accepts the value;
// other text rejects it and becomes the message of the parse error. The check receives a const
// reference, so it cannot rewrite the value, although a CLI11 validator may. The empty description
// adds nothing to the option's entry in --help.
CLI::Validator checkedBy(CheckFunction check) {
    return CLI::Validator([check](std::string& value) { return check(value); }, "");
}

// The lambda holds its own copy of the minimum, because the validator is run during parsing, long
// after this call has returned. With countFrom(1) the value 0 is refused, with countFrom(0) it is
// accepted.
CLI::Validator countFrom(int minimum) {
    return CLI::Validator([minimum](std::string& value) { return checkCount(value, minimum); }, "");
}

// Used both for what --version prints and for the description of that flag in --help, so the two
// cannot differ.
std::string versionText() {
    return std::string(ProgramName) + " " + ProgramVersion;
}

// The 2 in this text has to agree with UsageErrorExit, which is what parseCommandLine returns
// after a usage error.
const char* const ExitCodes =
    "Exit codes: 0 complete run, 1 failure (its message is on the console), 2 usage error.";

}  // namespace

// hardware_concurrency may return 0 when the number is unknown. The 1 put in its place satisfies
// the minimum that --jobs demands of a typed value; the default itself never passes through that
// check.
unsigned defaultJobs() {
    const unsigned threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads;
}

// Works in four stages: bind the options to fields of `result`, look for argument faults, let
// CLI11 parse, then apply the rules that span several options or commands. The options and their
// callbacks hold references into `result` and into locals of this function, so these must stay in
// place until parsing is over. An early return for an error, --help or --version carries
// Action::Exit.
CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine result;
    ReportSettings& reports = result.reports;
    CheckSettings& check = result.check;
    PluginTestSettings& test = result.test;
    // CLI11 leaves a bound variable untouched when its option is absent, so the defaults have to
    // be in place before parsing.
    reports.jobs = defaultJobs();
    check.jobs = defaultJobs();
    test.jobs = defaultJobs();
    const std::string jobsDefault = "(default: hardware threads, " + std::to_string(defaultJobs()) + " here)";

    CLI::App app{
        "Writes the eight test-vector reports of the Rijndael block cipher and the files of "
        "the validation tests, checks them, or tests an implementation given as a plug-in.",
        ProgramName};
    // A subcommand copies the formatter, the help flag and the footer from its parent when it is
    // created. These settings therefore come before the first add_subcommand, and a command with
    // exit codes of its own replaces the footer it was given.
    useHelpFormatter(app);
    app.set_help_flag("-h,--help", "print this help, then exit");
    app.set_version_flag("--version", versionText(), "print \"" + versionText() + "\", then exit");
    app.footer(ExitCodes);

    // The options of the report run, kept in a list so that a subcommand can refuse them below.
    // Some are picked out by position: 1 is --tables, 2 --builtin-tables, 8 --cipher, 9 --timeout
    // and 10 --memory. Inserting or moving an entry means adjusting those indices; --exec and
    // --exec-arg are appended afterwards as 11 and 12.
    std::vector<CLI::Option*> reportOptions = {
        app.add_option("-o,--output", reports.outputDir,
                       "write the reports into DIR, made with its parents when missing "
                       "(default: .)")
            ->type_name("DIR")
            ->check(checkedBy(checkOutputDir)),
        app.add_option("-t,--tables", reports.tablesDir,
                       "read table.128, table.192 and table.256 from DIR (default: .)")
            ->type_name("DIR")
            ->check(checkedBy(checkTablesDir)),
        app.add_flag("--builtin-tables", reports.builtinTables,
                     "read the table files compiled into the program instead"),
        app.add_flag_callback(
            "--no-wait", [&reports] { reports.waitForEnter = false; },
            "end without waiting for Enter, also after a failure"),
        app.add_flag("-q,--quiet", reports.quiet,
                     "no progress text; the message of a failure is still written"),
        app.add_option("-b,--block-bits", reports.blockBits,
                       "the report set for blocks of B bits: 128 (default), 192 or 256")
            ->type_name("B")
            ->check(checkedBy(checkBlockBits)),
        app.add_option("-j,--jobs", reports.jobs,
                       "Monte Carlo sections computed at once, N >= 1 " + jobsDefault)
            ->type_name("N")
            ->check(countFrom(1)),
        app.add_flag("--json", result.json, "also write <report>.json beside every report"),
        app.add_option("--cipher", result.cipher,
                       "compute the reports with the cipher of the plug-in FILE (run in a "
                       "child process) instead of the program's own")
            ->type_name("FILE")
            ->check(checkedBy(checkPluginPath)),
        app.add_option("--timeout", result.cipherTimeout,
                       "with --cipher or --exec: end the run when the child uses more than S "
                       "seconds of processor time (or ten times that of elapsed time), S >= 1 "
                       "(default: 3600)")
            ->type_name("S")
            ->check(countFrom(1)),
        app.add_option("--memory", result.cipherMemory,
                       "with --cipher or --exec: end the run when the child uses more than MiB "
                       "mebibytes of memory, MiB >= 1 (default: 2048)")
            ->type_name("MiB")
            ->check(countFrom(1)),
    };
    // CLI11 records an exclusion on both options, so one call refuses the pair in either order.
    reportOptions[2]->excludes(reportOptions[1]);
    const ExecOptions reportExec = addExecOptions(&app, result.exec, result.execArgs, reportOptions[8]);
    reportOptions.push_back(reportExec.exec);
    reportOptions.push_back(reportExec.arg);

    CLI::App* checkCommand = app.add_subcommand("check", "check the values of report files, recomputed");
    checkCommand->footer(
        "Exit codes: 0 every value holds, 1 a finding was reported, 2 a file cannot be read "
        "or is no report, response file or JSON response with its prompt, or a usage error.");
    checkCommand->add_flag("--strict", check.strict, "layout differences are findings, not notes");
    // The lower bound is 0 here, not 1 as for --jobs: a limit of no finding lines is a valid
    // choice.
    checkCommand
        ->add_option("--max-findings", check.maxFindings,
                     "finding lines per file, the rest only counted (default: 20)")
        ->type_name("N")
        ->check(countFrom(0));
    checkCommand
        ->add_option("-j,--jobs", check.jobs, "Monte Carlo records checked at once, N >= 1 " + jobsDefault)
        ->type_name("N")
        ->check(countFrom(1));
    checkCommand->add_flag("-q,--quiet", check.quiet, "no progress line on a terminal");
    // Bound to a vector, so one or more paths are taken, and each is checked on its own.
    checkCommand
        ->add_option("PATH", check.paths,
                     "report files, or directories holding them; or response files (.rsp), or "
                     "JSON prompts with their responses")
        ->type_name("")
        ->required()
        ->check(checkedBy(checkReportPath));

    CLI::App* testCommand = app.add_subcommand("test", "test an implementation given as a plug-in");
    testCommand->footer(
        "Exit codes: 0 every section tested matched, 1 a section differed, crashed or ran past "
        "the time limit, 2 the plug-in cannot be loaded or tested, or a usage error.");
    // A vector option would by default go on taking arguments, and `-f ecb_vk.txt plugin.so` would
    // read the plug-in as a second report name. expected(1) with allow_extra_args(false) limits
    // each occurrence to one value, and TakeAll gathers the occurrences: `-f ecb_vk.txt -f
    // cbc_d_m.txt` yields two entries. --block-bits and --key-bits below need the same three
    // calls.
    testCommand
        ->add_option("-f,--file", test.files,
                     "test only this report file (ecb_vk.txt ... cbc_d_m.txt); may be repeated")
        ->type_name("NAME")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy(checkReportName));
    testCommand
        ->add_option("-b,--block-bits", test.blockBits,
                     "test only the report set for blocks of B bits; may be repeated (default: "
                     "every block length the plug-in declares)")
        ->type_name("B")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy(checkBlockBits));
    // Key lengths go through the check for block lengths, since both are chosen from 128, 192 and
    // 256.
    testCommand
        ->add_option("-k,--key-bits", test.keyBits,
                     "test only the sections of K-bit keys; may be repeated (default: 128, "
                     "192 and 256)")
        ->type_name("K")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy(checkBlockBits));
    testCommand->add_flag("--first-failure", test.firstFailure, "stop at the first section that is not ok");
    testCommand->add_option("-j,--jobs", test.jobs, "sections tested at once, N >= 1 " + jobsDefault)
        ->type_name("N")
        ->check(countFrom(1));
    testCommand->add_option("--json", test.jsonFile, "also write the results to FILE as JSON")
        ->type_name("FILE")
        ->check(checkedBy(checkFilePath));
    testCommand
        ->add_option("--timeout", test.timeoutSeconds,
                     "stop a child that uses more than S seconds of processor time (or ten times "
                     "that of elapsed time), S >= 1 (default: 300)")
        ->type_name("S")
        ->check(countFrom(1));
    testCommand
        ->add_option("--memory", test.memoryMiB,
                     "stop a child that uses more than MiB mebibytes of memory, MiB >= 1 (default: 2048)")
        ->type_name("MiB")
        ->check(countFrom(1));
    testCommand
        ->add_option("-t,--tables", test.tablesDir,
                     "read table.128, table.192 and table.256 from DIR (default: the built-in "
                     "tables)")
        ->type_name("DIR")
        ->check(checkedBy(checkTablesDir));
    testCommand->add_flag("--strict", test.strict,
                          "differences from the interface's result codes in the conformance "
                          "calls are failures, not notes");
    testCommand->add_flag("--conformance-null", test.conformanceNull,
                          "also make the conformance calls through null pointers");
    testCommand
        ->add_option("--random", test.randomCount,
                     "random cases per pair after the report sections, N >= 0 (default: 20)")
        ->type_name("N")
        ->check(countFrom(0));
    // The seed's value alone cannot show whether it was typed, as a user may type the very number
    // the field starts with. The each callback runs only for a value from the command line and
    // records that in seedGiven.
    testCommand
        ->add_option("--seed", test.seed,
                     "the seed of the random cases, to repeat a test "
                     "(default: a new one, printed)")
        ->type_name("S")
        ->check(checkedBy(checkSeed))
        ->each([&test](const std::string&) { test.seedGiven = true; });
    // The pointer is kept because --rsp, defined next, excludes this flag.
    CLI::Option* diagnose =
        testCommand->add_flag("--diagnose", test.diagnose,
                              "probe the plug-in's components (S-box, ShiftRows, MixColumns, key "
                              "expansion, rounds ...) through its round states for each pair, "
                              "instead of the report sets");
    // Unlike --file, this option has no limit of one value and takes the plain arguments that
    // follow it. That is why the help text places the files after PLUGIN: a plug-in named behind
    // them would be read as one more response file.
    testCommand
        ->add_option(
            "--rsp", test.rspFiles,
            "test against the response files FILE... (.rsp, after PLUGIN) instead of the report sets")
        ->type_name("FILE")
        ->check(checkedBy(checkReportPath))
        ->excludes(diagnose);
    // Only a bool is stored. IsMember admits no word but full and quick, so whatever is not quick
    // means full.
    testCommand
        ->add_option_function<std::string>(
            "--level", [&test](const std::string& level) { test.quick = level == "quick"; },
            "full (default): every record of every section; quick: the Monte Carlo sections "
            "shortened to 100 records of 1,000 operations")
        ->type_name("L")
        ->check(CLI::IsMember({"full", "quick"}));
    // Not marked required, because --exec can stand in for it. That one of the two is present is
    // checked after parsing.
    CLI::Option* pluginArgument =
        testCommand->add_option("PLUGIN", test.plugin, "the plug-in: a shared library file")
            ->type_name("")
            ->check(checkedBy(checkPluginPath));
    // The settings record has no separate fields for the program and its arguments, so the options
    // write into these locals, and they are joined into test.exec once parsing has succeeded.
    std::string testExec;
    std::vector<std::string> testExecArgs;
    addExecOptions(testCommand, testExec, testExecArgs, pluginArgument);

    const ValidationCommands validation = addValidationCommands(app, result.validation);
    // jobsDefault is only text for the help; the number itself must be set here.
    result.leaks.jobs = defaultJobs();
    CLI::App* leaksCommand = addLeaksCommand(app, result.leaks, jobsDefault);

    // Writes the message and returns a copy of `result` marked as a usage error, so a caller can
    // return it directly. A command that is not check, test or leaks gets the program's own --help
    // as its pointer.
    const auto usageError = [&](const std::string& what, const CLI::App* command) {
        err << usageMessage(ProgramName, what,
                            command == checkCommand   ? "rijndael-vectors check --help"
                            : command == testCommand  ? "rijndael-vectors test --help"
                            : command == leaksCommand ? "rijndael-vectors leaks --help"
                                                      : "rijndael-vectors --help");
        result.action = CommandLine::Action::Exit;
        result.exitCode = UsageErrorExit;
        return result;
    };

    // The counterpart for the validation commands. The pointer to --help is built from the
    // command's name, so `command` must not be null.
    const auto validationError = [&](const std::string& what, const CLI::App* command) {
        err << usageMessage(ProgramName, what, "rijndael-vectors " + command->get_name() + " --help");
        result.action = CommandLine::Action::Exit;
        result.exitCode = UsageErrorExit;
        return result;
    };

    // A fault returns before app.parse has run, so `--help --frob` ends with exit code 2 instead
    // of printing the help.
    if (const auto fault = findArgumentFault(app, argc, argv)) {
        if (validation.owns(fault->command)) {
            return validationError(fault->what, fault->command);
        }
        return usageError(fault->what, fault->command);
    }
    // CLI::Success derives from CLI::ParseError, so its handler has to come first; otherwise
    // --help and --version would be reported as usage errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // --help or --version
        result.action = CommandLine::Action::Exit;
        result.exitCode = app.exit(done, out, err);
        return result;
    } catch (const CLI::ParseError& error) {
        if (const CLI::App* command = validation.parsed()) {
            return validationError(error.what(), command);
        }
        // The command that was entered decides which --help the message points to; with none
        // entered it is the program's own.
        return usageError(error.what(), checkCommand->parsed()   ? checkCommand
                                        : testCommand->parsed()  ? testCommand
                                        : leaksCommand->parsed() ? leaksCommand
                                                                 : &app);
    }

    // CLI11 accepts program options in front of a subcommand, where they would have no effect.
    // They are refused instead, so that nobody believes they were applied.
    if (const CLI::App* command = validation.parsed()) {
        for (const CLI::Option* option : reportOptions) {
            if (option->count() > 0) {
                return validationError(
                    option->get_name() + " belongs to the report run, not to " + command->get_name(),
                    command);
            }
        }
        // Two needs() calls would demand both --cipher and --exec, while either one is enough, so
        // the rule is written out here. count() tells a typed --timeout from its default.
        if (command == validation.respond && validation.timeout->count() > 0 &&
            result.validation.cipher.empty() && result.validation.exec.empty()) {
            return validationError("--timeout requires --cipher or --exec", command);
        }
        if (command == validation.respond && validation.memory->count() > 0 &&
            result.validation.cipher.empty() && result.validation.exec.empty()) {
            return validationError("--memory requires --cipher or --exec", command);
        }
        setValidationCommand(validation, result.validation);
        result.action = CommandLine::Action::Validation;
        return result;
    }

    // When none of these commands was entered, the action keeps its initial value, WriteReports.
    for (CLI::App* command : {checkCommand, testCommand, leaksCommand}) {
        if (!command->parsed()) {
            continue;
        }
        // For `-q check report.txt` the count of --quiet is 1, and the message says that --quiet
        // belongs to the report run, not to check.
        for (const CLI::Option* option : reportOptions) {
            if (option->count() > 0) {
                return usageError(
                    option->get_name() + " belongs to the report run, not to " + command->get_name(),
                    command);
            }
        }
        result.action = command == checkCommand  ? CommandLine::Action::Check
                        : command == testCommand ? CommandLine::Action::TestPlugin
                                                 : CommandLine::Action::Leaks;
    }
    if (leaksCommand->parsed()) {
        LeakSettings& leaks = result.leaks;
        if (leaks.plugin.empty() && leaks.execProgram.empty()) {
            return usageError("PLUGIN or --exec is required", leaksCommand);
        }
        // With --exec the method becomes Timing even when --timing was not typed; only an explicit
        // --all is an error.
        if (!leaks.execProgram.empty()) {
            // memcheck cannot follow the secret into another program.
            if (leaks.method == LeakSettings::Method::All) {
                return usageError("--all needs a plug-in: a program behind a pipe has the timing method only",
                                  leaksCommand);
            }
            leaks.method = LeakSettings::Method::Timing;
            leaks.exec = execArguments(leaks.execProgram, leaks.execArgs);
        }
    }
    if (testCommand->parsed()) {
        if (test.plugin.empty() && testExec.empty())
            return usageError("PLUGIN or --exec is required", testCommand);
        if (!testExec.empty()) test.exec = execArguments(testExec, testExecArgs);
    }
    // Entry 9 is --timeout. The action is tested first because the same rule for respond was
    // handled above.
    if (result.action == CommandLine::Action::WriteReports && reportOptions[9]->count() > 0 &&
        result.cipher.empty() && result.exec.empty()) {
        return usageError("--timeout requires --cipher or --exec", &app);
    }
    if (result.action == CommandLine::Action::WriteReports && reportOptions[10]->count() > 0 &&
        result.cipher.empty() && result.exec.empty()) {
        return usageError("--memory requires --cipher or --exec", &app);
    }
    // Lets `-f ecb_vk` stand for ecb_vk.txt, while a name that already has a dot is kept. The
    // check of the name ran during parsing and therefore saw it as it was typed.
    for (std::string& name : test.files) {
        if (name.find('.') == std::string::npos) {
            name += ".txt";
        }
    }
    return result;
}

}  // namespace rijndael
