// --exec PROGRAM and --exec-arg ARG: a program behind a pipe in place of a
// plug-in, the same two options for the report run, test and respond.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace rijndael {

struct ExecOptions {
    CLI::Option* exec = nullptr;
    CLI::Option* arg = nullptr;
};

// Adds both options to `command`, bound to `program` and `args`; --exec
// excludes `plugin` (the option or positional it stands in for) and
// --exec-arg needs --exec.
ExecOptions addExecOptions(CLI::App* command, std::string& program, std::vector<std::string>& args,
                           CLI::Option* plugin);

// The argument vector of the peer: the program, then its arguments.
std::vector<std::string> execArguments(const std::string& program, const std::vector<std::string>& args);

}  // namespace rijndael
