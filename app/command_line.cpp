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
#include "app/help_formatter.h"
#include "app/option_checks.h"
#include "app/usage_message.h"
#include "app/validation_commands.h"
#include "rijndael_version.h"

namespace rijndael {

namespace {

using CheckFunction = std::string (*)(const std::string&);

CLI::Validator checkedBy(CheckFunction check) {
    return CLI::Validator([check](std::string& value) { return check(value); }, "");
}

CLI::Validator countFrom(int minimum) {
    return CLI::Validator([minimum](std::string& value) { return checkCount(value, minimum); }, "");
}

std::string versionText() { return std::string(ProgramName) + " " + ProgramVersion; }

const char* const ExitCodes =
    "Exit codes: 0 complete run, 1 failure (its message is on the console), 2 usage error.";

}  // namespace

unsigned defaultJobs() {
    const unsigned threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads;
}

CommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
    CommandLine result;
    ReportSettings& reports = result.reports;
    CheckSettings& check = result.check;
    reports.jobs = defaultJobs();
    check.jobs = defaultJobs();
    const std::string jobsDefault =
        "(default: hardware threads, " + std::to_string(defaultJobs()) + " here)";

    CLI::App app{"Writes the eight test-vector reports of the Rijndael block cipher and the files of "
                 "the validation tests, or checks them.",
                 ProgramName};
    useHelpFormatter(app);
    app.set_help_flag("-h,--help", "print this help, then exit");
    app.set_version_flag("--version", versionText(), "print \"" + versionText() + "\", then exit");
    app.footer(ExitCodes);

    const std::vector<CLI::Option*> reportOptions = {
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
        app.add_flag_callback("--no-wait", [&reports] { reports.waitForEnter = false; },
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
    };
    reportOptions[2]->excludes(reportOptions[1]);

    CLI::App* checkCommand = app.add_subcommand(
        "check", "check the values of report files, recomputed");
    checkCommand->footer(
        "Exit codes: 0 every value holds, 1 a finding was reported, 2 a file cannot be read "
        "or is no report, response file or JSON response with its prompt, or a usage error.");
    checkCommand->add_flag("--strict", check.strict, "layout differences are findings, not notes");
    checkCommand
        ->add_option("--max-findings", check.maxFindings,
                     "finding lines per file, the rest only counted (default: 20)")
        ->type_name("N")
        ->check(countFrom(0));
    checkCommand
        ->add_option("-j,--jobs", check.jobs,
                     "Monte Carlo records checked at once, N >= 1 " + jobsDefault)
        ->type_name("N")
        ->check(countFrom(1));
    checkCommand->add_flag("-q,--quiet", check.quiet, "no progress line on a terminal");
    checkCommand
        ->add_option("PATH", check.paths,
                     "report files, or directories holding them; or response files (.rsp), or "
                     "JSON prompts with their responses")
        ->type_name("")
        ->required()
        ->check(checkedBy(checkReportPath));

    const ValidationCommands validation = addValidationCommands(app, result.validation);

    const auto usageError = [&](const std::string& what, bool inCheck) {
        err << usageMessage(ProgramName, what,
                            inCheck ? "rijndael-vectors check --help" : "rijndael-vectors --help");
        result.action = CommandLine::Action::Exit;
        result.exitCode = UsageErrorExit;
        return result;
    };

    const auto validationError = [&](const std::string& what, const CLI::App* command) {
        err << usageMessage(ProgramName, what, "rijndael-vectors " + command->get_name() + " --help");
        result.action = CommandLine::Action::Exit;
        result.exitCode = UsageErrorExit;
        return result;
    };

    if (const auto fault = findArgumentFault(app, argc, argv)) {
        if (validation.owns(fault->command)) {
            return validationError(fault->what, fault->command);
        }
        return usageError(fault->what, fault->command == checkCommand);
    }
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
        return usageError(error.what(), checkCommand->parsed());
    }

    if (const CLI::App* command = validation.parsed()) {
        for (const CLI::Option* option : reportOptions) {
            if (option->count() > 0) {
                return validationError(
                    option->get_name() + " belongs to the report run, not to " + command->get_name(), command);
            }
        }
        setValidationCommand(validation, result.validation);
        result.action = CommandLine::Action::Validation;
        return result;
    }

    if (checkCommand->parsed()) {
        for (const CLI::Option* option : reportOptions) {
            if (option->count() > 0) {
                return usageError(option->get_name() + " belongs to the report run, not to check",
                                  true);
            }
        }
        result.action = CommandLine::Action::Check;
    }
    return result;
}

}  // namespace rijndael
