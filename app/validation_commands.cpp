/*
 * Defines three subcommands whose options all write into one ValidationSettings record, then tells
 * after the parse which of them was used. The helpers add the options that subcommands share, so
 * cavp and acvp fill the same fields with the same checks, and respond shares only the output
 * directory with them. Values are checked during the parse by the functions of option_checks.
 * addValidationCommands must run before the parse and setValidationCommand after it, and the
 * settings record must outlive the parse, since the options keep references to it.
 */
#include "app/validation_commands.h"

#include <string>

#include "app/exec_options.h"
#include "app/option_checks.h"

namespace rijndael {

namespace {

const char* const ExitCodes =
    "Exit codes: 0 every file written, 1 a file cannot be written, 2 a malformed file or a usage "
    "error.";

// Fits a check to the library's validator, which uses the same convention: an empty string accepts
// the value, any other text is the error. The empty second argument adds no description to the
// help.
CLI::Validator checkedBy(std::string (*check)(const std::string&)) {
    return CLI::Validator([check](std::string& value) { return check(value); }, "");
}

void addOutput(CLI::App* command, ValidationSettings& settings, const char* what) {
    command
        ->add_option("-o,--output", settings.outputDir,
                     std::string("write ") + what + " into DIR, made with its parents when missing")
        ->type_name("DIR")
        ->required()
        ->check(checkedBy(checkOutputDir));
}

// For -b, expected(1) takes one value per occurrence and TakeAll keeps every occurrence, so `-b
// 128 -b 256` yields both lengths.
void addSetOptions(CLI::App* command, ValidationSettings& settings) {
    command
        ->add_option("-b,--block-bits", settings.blockBits,
                     "blocks of B bits: 128, 192 or 256; repeat for several (default: 128)")
        ->type_name("B")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy(checkBlockBits));
    command
        ->add_option_function<std::string>(
            "--seed",
            [&settings](const std::string& text) {
                // The flag tells `--seed 0` from no seed at all. The check runs before this
                // callback, so stoull sees only digits worth at most 2^64 - 1 and does not throw;
                // "007" gives 7.
                settings.seedGiven = true;
                settings.seed = std::stoull(text);
            },
            "the seed of the random inputs, to repeat a set (default: drawn and printed)")
        ->type_name("S")
        ->check(checkedBy(checkSeed));
}

}  // namespace

// The null test lets this work on a record whose subcommands were not added yet.
const CLI::App* ValidationCommands::parsed() const {
    for (const CLI::App* command : {cavp, acvp, respond}) {
        if (command != nullptr && command->parsed()) {
            return command;
        }
    }
    return nullptr;
}

// Without the null test, a null `command` would equal any member that is still null and count as
// owned.
bool ValidationCommands::owns(const CLI::App* command) const {
    return command != nullptr && (command == cavp || command == acvp || command == respond);
}

ValidationCommands addValidationCommands(CLI::App& app, ValidationSettings& settings) {
    ValidationCommands commands;
    commands.cavp = app.add_subcommand("cavp", "write validation response files, ECB and CBC");
    commands.cavp->footer(ExitCodes);
    addOutput(commands.cavp, settings, "the files");
    addSetOptions(commands.cavp, settings);
    commands.cavp->add_flag("--requests", settings.requests, "also write each file's request (.req)");

    commands.acvp = app.add_subcommand("acvp", "write a JSON vector set and its response");
    commands.acvp->footer(ExitCodes);
    addOutput(commands.acvp, settings, "the files");
    addSetOptions(commands.acvp, settings);

    commands.respond = app.add_subcommand("respond", "answer .req, .rsp and JSON prompt files");
    commands.respond->footer(
        "Exit codes: 0 every file answered, 1 an answer cannot be written or a cipher fails (a plug-in's "
        "crash, an error code, a pair it does not declare), 2 a malformed file, a plug-in that cannot be "
        "loaded, or a usage error.");
    addOutput(commands.respond, settings, "the answers");
    commands.respond->add_option("FILE", settings.files, "the files to answer, told apart by content")
        ->type_name("")
        ->required()
        ->check(checkedBy(checkReportPath));
    // Kept in a variable because addExecOptions needs this option when it defines its own.
    CLI::Option* cipher =
        commands.respond
            ->add_option("--cipher", settings.cipher,
                         "answer with the cipher of the plug-in FILE (run in a child process) instead of "
                         "the program's own")
            ->type_name("FILE")
            ->check(checkedBy(checkPluginPath));
    addExecOptions(commands.respond, settings.exec, settings.execArgs, cipher);
    // checkCount also takes a minimum, so it does not fit checkedBy and is wrapped here: "0" is
    // refused, "1" passes. The option is handed back in the record, as is the one for memory, so
    // that the caller can still refer to it.
    commands.timeout =
        commands.respond
            ->add_option("--timeout", settings.cipherTimeout,
                         "with --cipher or --exec: end the run when the child uses more than S seconds of "
                         "processor time (or ten times that of elapsed time), S >= 1 (default: 3600)")
            ->type_name("S")
            ->check(CLI::Validator([](std::string& value) { return checkCount(value, 1); }, ""));
    commands.memory =
        commands.respond
            ->add_option("--memory", settings.cipherMemory,
                         "with --cipher or --exec: end the run when the child uses more than MiB mebibytes "
                         "of memory, MiB >= 1 (default: 2048)")
            ->type_name("MiB")
            ->check(CLI::Validator([](std::string& value) { return checkCount(value, 1); }, ""));
    return commands;
}

// Expects the record that addValidationCommands returned. Its three pointers are then set, so the
// null that parsed() gives when none was used matches none of them and ends in None.
void setValidationCommand(const ValidationCommands& commands, ValidationSettings& settings) {
    const CLI::App* command = commands.parsed();
    settings.command = command == commands.cavp      ? ValidationSettings::Command::Cavp
                       : command == commands.acvp    ? ValidationSettings::Command::Acvp
                       : command == commands.respond ? ValidationSettings::Command::Respond
                                                     : ValidationSettings::Command::None;
}

}  // namespace rijndael
