// Faults in the arguments that CLI11 reads otherwise than the command line's
// conventions promise, found before CLI11 reads anything:
// - CLI11 takes `--output=` as `--output` and hands it the next argument, so
//   `--output= -q` would write into a directory named -q: an empty value after
//   '=' is a usage error;
// - it lets a flag take a value (`--json=false` turns --json off): a flag
//   given a value after '=' is a usage error;
// - it reports a missing required value before an unknown option
//   (`check --frob` said "PATH is required"): an unknown option is named first.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace rijndael {

struct ArgumentFault {
    // "--output: the value after '=' is empty", "--json takes no value", or
    // "The following argument was not expected: --frob" as CLI11 words it.
    std::string what;
    // The command or subcommand the option belongs to, for its --help.
    const CLI::App* command = nullptr;
};

// The first of those faults in argv[1..argc-1] for `app` and its subcommands;
// nothing when there is none. The arguments are walked as CLI11 reads them: an
// option that takes a value without '=' consumes the next argument whatever it
// looks like, short flags run together (-qj) are read one by one, a
// subcommand's name enters it, "++" leaves it, and nothing after "--" is an
// option. Assumes, as this program's commands are defined, that no option
// falls through to its parent command, that no command allows extra
// arguments, and that a command with subcommands has no positionals.
std::optional<ArgumentFault> findArgumentFault(CLI::App& app, int argc, const char* const* argv);

}  // namespace rijndael
