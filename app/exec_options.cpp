/*
 * Defines the pair of options that names an external program and its arguments, and joins the two
 * parsed values into one argument vector once parsing is done.
 */
#include "app/exec_options.h"

namespace rijndael {

// Both strings are bound by reference and filled only during parsing, so the caller has to keep
// them alive until then.
ExecOptions addExecOptions(CLI::App* command, std::string& program, std::vector<std::string>& args,
                           CLI::Option* plugin) {
    ExecOptions options;
    options.exec =
        command
            ->add_option("--exec", program,
                         "use the program PROGRAM (found on PATH, started without a shell) behind a pipe "
                         "in place of a plug-in")
            ->type_name("PROGRAM")
            ->check(CLI::Validator(
                [](std::string& value) {
                    return value.empty() ? std::string("an empty name names no program") : "";
                },
                ""))
            ->excludes(plugin);
    options.arg = command
                      ->add_option("--exec-arg", args,
                                   "an argument of PROGRAM, in order; may be repeated (--exec-arg=-v for "
                                   "one that starts with a dash)")
                      ->type_name("ARG")
                      ->expected(1)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                      ->needs(options.exec);
    return options;
}

// The program is element 0 even without arguments: `prog` with -v and x gives prog, -v, x.
std::vector<std::string> execArguments(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace rijndael
