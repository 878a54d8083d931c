/*
 * Defines the leaks subcommand and binds its options to the caller's settings record. Nothing is
 * parsed or searched here: the values arrive when the caller runs the parser, so the record must
 * outlive that. Rules that involve several options, such as needing either a plug-in or a program,
 * are left to parseCommandLine.
 */
#include "app/leaks_command.h"

#include <string>

#include "app/exec_options.h"
#include "app/option_checks.h"

namespace rijndael {

namespace {

CLI::Validator checkedBy(std::string (*check)(const std::string&)) {
    return CLI::Validator([check](std::string& value) { return check(value); }, "");
}

CLI::Validator countFrom(int minimum) {
    return CLI::Validator([minimum](std::string& value) { return checkCount(value, minimum); }, "");
}

}  // namespace

// jobsDefault is only wording for the help of --jobs; the caller sets settings.jobs itself.
CLI::App* addLeaksCommand(CLI::App& app, LeakSettings& settings, const std::string& jobsDefault) {
    CLI::App* command = app.add_subcommand(
        "leaks", "find secret-dependent branches and memory indices");
    command->footer(
        "Exit codes: 0 nothing found, 1 a leak was found or a search could not finish, 2 the plug-in "
        "cannot be loaded or searched, or a usage error.");
    // Without --timing or --all no callback runs, and the method stays as the settings record
    // initialises it.
    CLI::Option* timing = command->add_flag_callback(
        "--timing", [&settings] { settings.method = LeakSettings::Method::Timing; },
        "the timing method instead of the deterministic one (memcheck of valgrind); the only one "
        "for a program behind a pipe (--exec)");
    CLI::Option* all = command->add_flag_callback(
        "--all", [&settings] { settings.method = LeakSettings::Method::All; }, "both methods");
    // Both callbacks write the same field, so with both flags given one choice would silently
    // replace the other.
    all->excludes(timing);
    // One value per occurrence, so that in `-k 128 plugin.so` the second word is left for PLUGIN
    // and not read as a key length.
    command
        ->add_option("-k,--key-bits", settings.keyBits,
                     "search only the pairs of K-bit keys; may be repeated (default: 128, 192 and 256)")
        ->type_name("K")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy(checkBlockBits));
    command
        ->add_option("-b,--block-bits", settings.blockBits,
                     "search only the pairs of B-bit blocks; may be repeated (default: every block length "
                     "the plug-in declares)")
        ->type_name("B")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy(checkBlockBits));
    // The lower bound is part of the check, so 9999 is a usage error and not raised to 10000.
    command
        ->add_option("--measurements", settings.measurements,
                     "the timing method's measurements per pair and direction, N >= 10000 (default: "
                     "1000000)")
        ->type_name("N")
        ->check(countFrom(10000));
    // seedGiven is set only when a seed was typed, which the number alone could not show.
    command
        ->add_option("--seed", settings.seed,
                     "the seed of the timing method's keys and their order, to repeat a search (default: "
                     "a new one, printed)")
        ->type_name("S")
        ->check(checkedBy(checkSeed))
        ->each([&settings](const std::string&) { settings.seedGiven = true; });
    command->add_option("--json", settings.jsonFile, "also write the results to FILE as JSON")
        ->type_name("FILE")
        ->check(checkedBy(checkPluginPath));
    command
        ->add_option("--timeout", settings.timeoutSeconds,
                     "stop a search's child that runs longer than S seconds, S >= 1 (default: 600)")
        ->type_name("S")
        ->check(countFrom(1));
    command->add_option("-j,--jobs", settings.jobs, "memcheck runs at once, N >= 1 " + jobsDefault)
        ->type_name("N")
        ->check(countFrom(1));
    command->add_flag("-q,--quiet", settings.quiet, "no progress line on a terminal");
    // Left optional because --exec may replace it; the pointer is needed for that exclusion.
    CLI::Option* plugin = command->add_option("PLUGIN", settings.plugin, "the plug-in: a shared library file")
                              ->type_name("")
                              ->check(checkedBy(checkPluginPath));
    // The program and its arguments stay separate here, and parseCommandLine joins them into
    // settings.exec after parsing.
    addExecOptions(command, settings.execProgram, settings.execArgs, plugin);
    return command;
}

}  // namespace rijndael
